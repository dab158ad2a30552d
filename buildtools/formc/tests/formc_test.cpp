#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buildtools/formc/formtext.h"
#include "buildtools/formc/menutext.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

class Formc : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/formc_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // -1 stands for a program that could not be started; the tests here expect 0 or 1, so it fails
  // them.
  static int RunFormc(const std::string& command, const fs::path& in, const fs::path& out) {
    pid_t pid = platform::spawnProcess({FORMC_PROGRAM, command, in.string(), out.string()});
    return pid < 0 ? -1 : platform::waitProcess(pid);
  }

  // A missing file reads as an empty string, and two missing files would compare equal;
  // ExpectRoundTrip therefore asserts the exit statuses first.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // child process reads it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  // Compiles a source, decompiles the binary and compiles that text again: the binary must come back.
  void ExpectRoundTrip(const fs::path& source, const std::string& compile, const std::string& decompile) {
    SCOPED_TRACE(source.string());
    // The files stay until TearDown: EveryRecordFieldAndComponentDataRoundTrip reads first.bin and
    // again.src.ico after this returns. A failed ASSERT leaves this helper, not the calling test.
    fs::path first = dir_ / "first.bin", text = dir_ / "again.src", second = dir_ / "second.bin";
    ASSERT_EQ(RunFormc(compile, source, first), 0);
    ASSERT_EQ(RunFormc(decompile, first, text), 0);
    ASSERT_EQ(RunFormc(compile, text, second), 0);
    EXPECT_EQ(Read(first), Read(second));
  }

  fs::path dir_;
};

TEST_F(Formc, EveryShippedFormAndMenuRoundTrips) {
  int forms = 0;
  for (const auto& entry : fs::directory_iterator(SHIPPED_FORMS_FOLDER)) {
    if (entry.path().extension() == ".form") ExpectRoundTrip(entry.path(), "form", "unform"), ++forms;
    if (entry.path().extension() == ".menu") ExpectRoundTrip(entry.path(), "menu", "unmenu");
  }
  // Without this, a folder with no forms would pass without checking anything.
  EXPECT_GT(forms, 0);
}

TEST_F(Formc, DebugBubbleIs1043BytesAndParsesToItsEnd) {
  fs::path binary = dir_ / "AIDEBP";
  ASSERT_EQ(RunFormc("form", fs::path(SHIPPED_FORMS_FOLDER) / "AIDEBP.form", binary), 0);
  std::string bytes = Read(binary);
  // An assertion, since the loop below indexes the bytes up to 84 and would run past the end of a
  // short file.
  ASSERT_EQ(bytes.size(), 1043u);
  FormDescription form =
      ParseFormDescription({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});  // throws unless exact
  const FormHeader& h = form.header;
  EXPECT_EQ(h.version, 3);
  EXPECT_EQ(h.caption, "");
  EXPECT_EQ(h.colour, 0xC0C0C0u);
  EXPECT_EQ((std::array{h.left, h.top, h.right, h.bottom}), (std::array<int16_t, 4>{83, 120, 396, 231}));
  for (int at = 76; at <= 84; ++at) EXPECT_EQ(bytes[size_t(at)], 0) << at;
  ASSERT_EQ(form.objects.size(), 6u);
  std::vector<std::pair<uint8_t, std::string>> objects;
  for (const auto& o : form.objects) objects.push_back({o.record.kind, o.record.name});
  EXPECT_EQ(objects, (std::vector<std::pair<uint8_t, std::string>>{{KindBmp, "Bmp1"},
                                                                    {KindRectang, "Rectang1"},
                                                                    {KindText, "Text1"},
                                                                    {KindText, "Text2"},
                                                                    {KindText, "Text3"},
                                                                    {KindText, "Text4"}}));
  const AttributsFig& bmp = form.objects[0].record;
  EXPECT_EQ(bmp.text, "bulle");
  EXPECT_EQ((std::array{bmp.left, bmp.top, bmp.right, bmp.bottom}), (std::array<int16_t, 4>{0, 0, 311, 109}));
  const AttributsFig& box = form.objects[1].record;
  EXPECT_EQ((std::array{box.left, box.top, box.right, box.bottom}), (std::array<int16_t, 4>{279, 6, 297, 24}));
  EXPECT_EQ(form.objects[4].record.text, "Programme arr\xEAt\xE9");  // stored as Windows-1252
}

TEST_F(Formc, ErrorsNameTheLineAndWriteNothing) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"version 3\nobject Text \"T\"\n  text \"\xE2\x82\xAC ok \xE4\xB8\xAD\"\nend\n", ":3: "},  // a CJK character
      {"version 3\nobject Text \"SixteenCharsName\"\nend\n", ":2: "},
      {"version 3\nobject Text \"T\"\n  colour 3\nend\n", ":3: unknown object field"},
      {"version 3\nobject Text \"T\"\n  long-text \"x\"\nend\n", "version 3"},
      {"version 5\nobject Window \"W\"\n  class \"NoLayout\"\nend\n", ":2: run-time class"},
      {"version 3\nobject Text \"T\"\n  group 40000\nend\n", ":3: 40000 is out of range"},
      {"version 3\nobject Text \"T\"\n", ":2: object without its 'end'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    fs::path source = Write("bad.form", c.source), out = dir_ / "bad.bin";
    fs::path log = dir_ / "log.txt";
    // Goes through a shell because the error output has to land in a file, and RunFormc has no way
    // to redirect it.
    pid_t pid = platform::spawnProcess({"/bin/sh", "-c", std::string(FORMC_PROGRAM) + " form " + source.string() +
                                                             " " + out.string() + " 2>" + log.string()});
    EXPECT_EQ(platform::waitProcess(pid), 1);
    EXPECT_NE(Read(log).find(c.message), std::string::npos) << Read(log);
    EXPECT_FALSE(fs::exists(out));
  }
}

// A write that fails (the file-size limit is below the 2540 bytes of a version-7 form) or a rename
// that fails (a folder holds the output's name) leaves no file behind, the temporary included.
TEST_F(Formc, AFailedWriteLeavesNoFileBehind) {
  fs::path source = Write("v7.form", "version 7\n");
  fs::create_directory(dir_ / "folder");
  struct Case {
    const char* what;
    std::string limit;
    fs::path out;
  } cases[] = {
      {"write", "ulimit -f 1; ", dir_ / "v7.bin"},
      {"rename", "", dir_ / "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An ignored signal stays ignored across exec: without the trap, crossing the limit would kill
    // formc by SIGXFSZ instead of making its write fail with an error it can report.
    std::string command = "trap '' XFSZ; " + c.limit + "exec " + FORMC_PROGRAM + " form " + source.string() + " " +
                          c.out.string() + " 2>/dev/null";
    EXPECT_EQ(platform::waitProcess(platform::spawnProcess({"/bin/sh", "-c", command})), 1);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "v7.form"}));
  }
  // The same source compiles once nothing stands in the way, so the two failures came from the
  // limit and the folder.
  EXPECT_EQ(RunFormc("form", source, dir_ / "v7.bin"), 0);
  EXPECT_EQ(fs::file_size(dir_ / "v7.bin"), 2540u);
}

TEST_F(Formc, LongTextsOverTheChunkLimitAreRefused) {
  // One character over the limit is refused and exactly the limit is accepted, which pins the
  // bound from both sides.
  std::string text = "version 5\nobject Text \"T\"\n  long-text \"" + std::string(LongTextMaxLength + 1, 'x') +
                     "\"\nend\n";
  EXPECT_EQ(RunFormc("form", Write("long.form", text), dir_ / "long.bin"), 1);
  text = "version 5\nobject Text \"T\"\n  long-text \"" + std::string(LongTextMaxLength, 'x') + "\"\nend\n";
  EXPECT_EQ(RunFormc("form", Write("long.form", text), dir_ / "long.bin"), 0);
}

TEST_F(Formc, EveryRecordFieldAndComponentDataRoundTrip) {
  // A raw literal: the backslashes reach formc untouched, and its own reader resolves \", \t and
  // \x01.
  const char* source = R"(version 7
caption "Réglages \"A\"\t\x01"
bounds 1 2 3 4
colour $80000005
has-caption 1
sizeable 1
system-menu 1
normal 1
dialog 1
mdi-main 1
mdi-child 1
screen-centre 1
maximised 1
flags 1
min-width 100
max-width 800
min-height 50
max-height 600
auto-scroll 1
icon "pic.ico"

object Window "ListView1"
  parent "Window1"
  text "t"
  class "ListView"
  font "Arial"
  extra-text "e"
  long-text "l"
  bounds -1 -2 300 400
  group -5
  style 1
  fore $000000FF
  pen-style 2
  pen-width 3
  back $00FFFFFF
  filled 1
  font-height -11
  bold 1
  italic 1
  underline 1
  strikeout 1
  page 1
  page-count 2
  multi-line 1
  option-a 1
  option-b 1
  option-c 1
  option-d 1
  align 5
  option-e 1
  option-f 1
  password 1
  angle 90
  flags 4
  group2 7
  data
    ViewStyle 3
    GridLines 1
    Lines "Nom" "Valeur"
    ColumnWidths 50 60 70 80 50 50 50 50 50 50 50 50 50 50 50 50
  end
end

object PolyGon "PolyGon1"
  point 0 0
  point 10 -20
  poly-tail 1 2
end

object ActiveX "Help"
  class-id "{8856F961-340A-11D0-A96B-00C04FD705A2}"
  ole-state 00FF10
end

object 200 "Odd"
end

object Window "Chart"
  class "SimpleTren"
  data
    LRangeY -12.5
    HRangeY 0.1
  end
end
)";
  // The length is given because the text starts with zero bytes, where a conversion from a C
  // string would stop.
  Write("pic.ico", std::string("\0\0\1\0", 4) + "icon");
  fs::path path = Write("all.form", source);
  ExpectRoundTrip(path, "form", "unform");
  std::string bin = Read(dir_ / "first.bin");
  FormDescription form = ParseFormDescription({reinterpret_cast<const uint8_t*>(bin.data()), bin.size()});
  EXPECT_EQ(form.header.caption, "R\xE9glages \"A\"\t\x01");
  EXPECT_EQ(form.objects[0].component->list("Lines")[1], "Valeur");
  EXPECT_EQ(form.objects[1].poly->count, 2);
  EXPECT_EQ(form.objects[3].record.kind, 200);
  // -12.5 is a sum of powers of two and survives the shorter format exactly; 0.1 is not, hence the
  // tolerance on the next line.
  EXPECT_EQ(form.objects[4].component->real("LRangeY"), -12.5);
  EXPECT_NEAR(form.objects[4].component->real("HRangeY"), 0.1, 1e-12) << "a 6-byte real keeps 40 bits";
  // The icon's bytes travel inside the binary, so unform has to write them to a file of their own,
  // named after the text it produces.
  EXPECT_EQ(Read(dir_ / "again.src.ico"), std::string("\0\0\1\0", 4) + "icon");
}

TEST_F(Formc, DecompilerRefusesBytesItsSourceCannotCarry) {
  fs::path binary = dir_ / "AIDEBP";
  ASSERT_EQ(RunFormc("form", fs::path(SHIPPED_FORMS_FOLDER) / "AIDEBP.form", binary), 0);
  std::string bytes = Read(binary);
  bytes[100] = 7;  // header bytes 85 to 229 are not read by anyone
  // The run below must fail: a source that silently dropped this byte would compile to a different
  // binary.
  fs::path odd = Write("odd.bin", bytes);
  EXPECT_EQ(RunFormc("unform", odd, dir_ / "odd.form"), 1);
}

TEST(MenuSource, ParsesAndPrintsTheResourceNotation) {
  const char* text =
      "POPUP \"&Fichier\"\nBEGIN\n  MENUITEM \"Ouvrir\\tCtrl+O\", 10\n  MENUITEM SEPARATOR\n"
      "  POPUP \"Récents\", GRAYED\n  BEGIN\n    MENUITEM \"Un\", 20, CHECKED\n  END\nEND\n";
  std::vector<MenuItem> bar = ParseMenuSource(text);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].items[0].caption, u"Ouvrir\tCtrl+O");
  // The separator takes items[1], so this submenu is items[2].
  EXPECT_EQ(bar[0].items[2].caption, u"R\u00e9cents");
  EXPECT_EQ(bar[0].items[2].items[0].flags, 0x0008);
  // The input is already in the printer's layout, two spaces a level and one item a line, so the
  // texts can be compared whole.
  EXPECT_EQ(MenuSourceText(bar), text);
  // Three refusals: an item directly on the bar, a popup whose END is missing, and a popup with no
  // items.
  EXPECT_THROW(ParseMenuSource("MENUITEM \"x\", 1\n"), SourceError);
  EXPECT_THROW(ParseMenuSource("POPUP \"x\"\nBEGIN\n  MENUITEM \"y\", 1\n"), SourceError);
  EXPECT_THROW(ParseMenuSource("POPUP \"x\"\nBEGIN\nEND\n"), SourceError);
}

}  // namespace
