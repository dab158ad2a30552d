// The projects window opened from the menu in the environment, as a person creates a project there: a
// project is not created without a folder, nor under a name that the list holds already; the project
// list in the registry store stays as it was and no folder is made.
#include <filesystem>

#include "ide/main/tests/kalbenchdriver.h"
#include "ide/projects/projectforms.h"
#include "platform/codepage.h"

namespace {

using ProjectsJourney = KalbenchDriver;

TEST_F(ProjectsJourney, CreatingRefusesAMissingFolderAndANameTheListHolds) {
  const std::string held = project + "/held";
  std::filesystem::create_directories(held);
  ASSERT_TRUE(WriteProjectEntry("ProjSie", held));
  const std::string other = project + "/other";
  StartKalbench();
  const auto before = platform::regEnumValues(ProjectListKey);

  HmiForm* projects = ProjectsForm();
  // The closing of the project confirmed, the folder chosen with "...", the warnings read and closed.
  SetPromptResponder([other](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind == PromptKind::Folder) return PromptAnswer{AnswerOk, QString::fromStdString(other)};
    return PromptAnswer{r.flags == MessageBoxOk + MessageBoxExclamation ? AnswerOk : AnswerYes};
  });
  ClearPromptLog();
  Script s;
  s.Until([projects] { return Opened(projects); });
  s.Click(Widget(projects, "Edit1")).Key(Qt::Key_A, Qt::ControlModifier).Type("Autre");
  s.Click(Widget(projects, "Button3"));  // "Créer le Projet" before a folder was chosen
  s.Click(Widget(projects, "Button1"));
  s.Click(Widget(projects, "Edit1")).Key(Qt::Key_A, Qt::ControlModifier).Type("ProjSie");
  s.Click(Widget(projects, "Button3"));
  s.Then([this, projects] { Picture(projects, "journey_projects.png"); });
  s.Key(Qt::Key_Escape);
  ASSERT_TRUE(Run(s, [this] { Choose(14); }));

  // The warnings, as the person reads them.
  std::vector<std::string> warnings;
  for (const PromptRequest& r : PromptLog())
    if (r.kind == PromptKind::Message && r.flags == MessageBoxOk + MessageBoxExclamation)
      warnings.push_back((r.caption + " | " + r.text).toStdString());
  const auto shown = [](const char16_t* caption, const char16_t* text, const std::string& name = {}) {
    return platform::wideToUtf8(TranslateAlways(caption)) + " | " + platform::wideToUtf8(TranslateAlways(text)) + name;
  };
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          shown(u"Créer le nouveau projet", u"Vous devez désigner une directorie et un nom de projet "),
                          shown(u"Créer le nouveau projet", u"Un projet porte déjà le nom : ", "ProjSie")}));
  EXPECT_EQ(platform::regEnumValues(ProjectListKey), before) << "ProjSie still names its folder";
  EXPECT_FALSE(std::filesystem::exists(other));
}

}  // namespace
