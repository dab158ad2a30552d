#pragma once
// The projects tests' fixture: a folder of the test's own holding the registry store
// (XDG_CONFIG_HOME), the program folder, the home folder and the project folders, over the fixture
// Base (the window driver for the windows' tests); in an ended run's child, its parent's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry.h"
#include "platform/tests/endedrun.h"
#include "platform/tests/isolated.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

template <class Base = testing::Test>
class ProjectsTestOf : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    if (InEndedRunChild()) {
      root = TestWorkFolder("");
    } else {
      char folder[] = "/tmp/kplc-projects-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      root = fs::canonical(folder);
    }
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    if (const char* home = std::getenv("HOME")) savedHome = home;
    setenv("HOME", (root / "home").c_str(), 1);
    fs::create_directories(root / "program");
    fs::create_directories(root / "home");
    ProgramFolder = (root / "program").string();
    ModulesFolder = ProgramFolder + "/Modules";
    ProjectFolder.clear();
    ProjectName.clear();
  }
  void TearDown() override {
    Base::TearDown();
    setenv("HOME", savedHome.c_str(), 1);
    fs::remove_all(root);
  }

  // A project folder with files; the names are paths below it.
  std::string Folder(const std::string& name, std::initializer_list<const char*> files = {}) {
    fs::path p = root / name;
    fs::create_directories(p);
    for (const char* file : files) Write(p / file, file);
    return p.string();
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Register(const std::string& name, const std::string& folder) {
    ASSERT_TRUE(platform::regWriteString(ProjectListKey, name, folder));
  }
  // The registry list as "name=folder" lines, "" standing for the unnamed value's name.
  static std::vector<std::string> Registry() {
    std::vector<std::string> lines;
    for (const auto& [name, data] : platform::regEnumValues(ProjectListKey)) lines.push_back(name + "=" + data);
    return lines;
  }

  fs::path root;
  std::string savedHome;
};

using ProjectsTest = ProjectsTestOf<>;
