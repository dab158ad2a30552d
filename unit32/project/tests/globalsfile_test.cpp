// The writer of the global-variable unit on a project folder of the test's own: the file it creates,
// where insertions land, numbered series, what it refuses without writing, how a failed compile is
// undone, the reload that keeps the values in the shared image, writers in two processes at once and
// the lock they take turns by.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "pascal/kpu/kpufile.h"
#include "pascal/loader/loader.h"
#include "platform/tests/isolated.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/globalslock.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class GlobalsFile : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_globals_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    ProjectFolder = folder.string();
    GlobalsRewritten = false;
  }
  void TearDown() override {
    UnloadAll();  // the unit a declaration loaded goes with its folder
    fs::remove_all(folder);
  }
  fs::path Source() const { return folder / "MVarglob.pas"; }

  fs::path folder;
  std::string error;
};

TEST_F(GlobalsFile, CreatesTheSixLineUnitAndInsertsJustAboveTheMainBegin) {
  ASSERT_TRUE(InsertGlobalDeclaration(" X :  Boolean;", error)) << error;
  EXPECT_EQ(ReadBytes(Source()), "UNIT\r\nInterface\r\nVAR\r\n X :  Boolean;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_TRUE(fs::exists(folder / "MVarglob.KPU"));
  EXPECT_TRUE(GlobalsRewritten);
  EXPECT_TRUE(IsGlobalVarName("X")) << "the pick lists are refilled";

  // Comments and blank lines above the BEGIN stay above the new line; the file keeps its letter case.
  fs::remove(Source());
  fs::remove(folder / "MVarglob.KPU");
  WriteBytes(folder / "MVarGlob.pas", "UNIT\nInterface\nVAR\n A : Integer;\n{ spare }\n\nBEGIN\nEND.\n");
  ASSERT_TRUE(InsertGlobalDeclaration(" TEMP : Array [0..9] Of  Integer;", error)) << error;
  EXPECT_EQ(ReadBytes(folder / "MVarGlob.pas"),
            "UNIT\r\nInterface\r\nVAR\r\n A : Integer;\r\n{ spare }\r\n\r\n TEMP : Array [0..9] Of  Integer;\r\n"
            "BEGIN\r\nEND.\r\n");
  EXPECT_EQ(ReadBytes(folder / "MVarGlob.Bak"), "UNIT\nInterface\nVAR\n A : Integer;\n{ spare }\n\nBEGIN\nEND.\n");
  EXPECT_FALSE(fs::exists(Source())) << "one file whatever its case";
}

TEST_F(GlobalsFile, NumberedSeries) {
  struct Case {
    const char* line;
    int count;
    std::vector<std::string> lines;
  } cases[] = {
      {"MOT5 : Integer;", 3, {"MOT5: Integer;", "MOT6: Integer;", "MOT7: Integer;"}},
      {" LAMPE :  Boolean;", 3, {"LAMPE0:  Boolean;", "LAMPE1:  Boolean;", "LAMPE2:  Boolean;"}},
      {"M2A:Word;", 3, {"M0:Word;", "M1:Word;", "M2:Word;"}},
      {" LAMPE :  Boolean;", 1, {" LAMPE :  Boolean;"}},
      {"no colon", 3, {"no colon"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedDeclarations(c.line, c.count), c.lines) << c.line;

  ASSERT_TRUE(InsertNumberedDeclarations(" MOT5 :  Integer=4;", 3, error)) << error;
  EXPECT_EQ(ReadBytes(Source()),
            "UNIT\r\nInterface\r\nVAR\r\nMOT5:  Integer=4;\r\nMOT6:  Integer=4;\r\nMOT7:  Integer=4;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_TRUE(IsGlobalVarName("MOT7"));
}

TEST_F(GlobalsFile, RefusesNamesThatAreNoIdentifiersWithoutWriting) {
  const std::string before = "UNIT\r\nInterface\r\nVAR\r\n A : Integer;\r\nBEGIN\r\nEND.\r\n";
  WriteBytes(Source(), before);
  struct Case {
    const char* line;
    int count;
  } cases[] = {
      {" 1X :  Integer;", 1},  {" A B :  Integer;", 1}, {" X;Y :  Integer;", 1},
      {"  :  Integer;", 1},    {" X-1 :  Integer;", 1}, {" _5 :  Word;", 3},  // a series named 0, 1, 2
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(InsertNumberedDeclarations(c.line, c.count, error)) << c.line;
    EXPECT_NE(error, "") << c.line;
  }
  EXPECT_EQ(ReadBytes(Source()), before);
  EXPECT_FALSE(fs::exists(folder / "MVarglob.Bak"));
  EXPECT_FALSE(fs::exists(folder / "MVarglob.KPU"));
  EXPECT_FALSE(GlobalsRewritten);
}

TEST_F(GlobalsFile, AFailedCompileIsUndone) {
  ASSERT_TRUE(InsertGlobalDeclaration(" A :  Integer;", error)) << error;
  const std::string source = ReadBytes(Source()), unit = ReadBytes(folder / "MVarglob.KPU");
  GlobalsRewritten = false;
  EXPECT_FALSE(InsertGlobalDeclaration(" B :  Integr;", error));
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadBytes(Source()), source);
  EXPECT_EQ(ReadBytes(folder / "MVarglob.Bak"), source);
  EXPECT_EQ(ReadBytes(folder / "MVarglob.KPU"), unit);
  EXPECT_FALSE(GlobalsRewritten);

  // A source that never reaches its BEGIN takes the line ahead of line 1, fails and comes back.
  const std::string broken = "UNIT\r\nInterface\r\nVAR\r\n A : Integr;\r\nBEGIN\r\nEND.\r\n";
  WriteBytes(Source(), broken);
  EXPECT_FALSE(InsertGlobalDeclaration(" C :  Integer;", error));
  EXPECT_EQ(ReadBytes(Source()), broken);

  // A new source that does not compile is removed.
  fs::remove(Source());
  fs::remove(folder / "MVarglob.KPU");
  EXPECT_FALSE(InsertGlobalDeclaration(" B :  Integr;", error));
  EXPECT_FALSE(fs::exists(Source()));
  EXPECT_FALSE(fs::exists(folder / "MVarglob.KPU"));
}

// Another program rewrites the source while a declaration of this one compiles (here the moment the
// compiler tells of a used unit of another version): the failed compile leaves that change as it is and
// never puts back the file this writer found.
TEST_F(GlobalsFile, AFailedCompileNeverPutsBackAFileAnotherWriterChanged) {
  const std::string found = "UNIT\r\nInterface\r\nUses Other;\r\nVAR\r\n A : Integer;\r\nBEGIN\r\nEND.\r\n";
  WriteBytes(Source(), found);
  WriteBytes(folder / "Other.KPU", "KPU99" + std::string(200, '\0'));
  static fs::path source;
  source = Source();
  SetInformationBox([](const std::string&, const std::string&) {
    WriteBytes(source, "UNIT\r\nInterface\r\nVAR\r\n THEIRS : Integer;\r\nBEGIN\r\nEND.\r\n");
  });
  EXPECT_EQ(DeclareGlobalVariable("Late", 1, "Nothing", error), GlobalDeclareResult::Failed);
  SetInformationBox(nullptr);
  EXPECT_EQ(ReadBytes(Source()), "UNIT\r\nInterface\r\nVAR\r\n THEIRS : Integer;\r\nBEGIN\r\nEND.\r\n");

  // Unchanged by anyone else, the source is put back as it was found.
  WriteBytes(Source(), found);
  EXPECT_EQ(DeclareGlobalVariable("Late", 1, "Nothing", error), GlobalDeclareResult::Failed);
  EXPECT_EQ(ReadBytes(Source()), found);
}

TEST_F(GlobalsFile, ReloadKeepsTheRunningValuesAndGivesNewVariablesTheirs) {
  ASSERT_TRUE(InsertGlobalDeclaration(" COUNT :  Integer=42;", error)) << error;
  InitLoader(BuiltinProgram::Kalbench);
  InitValuesFlag = true;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  TVarRun* count = FindRunVar("COUNT");
  ASSERT_NE(count, nullptr);
  int32_t running = 1234;
  std::memcpy(count->Address, &running, 4);
  std::memset(count->Address + 4, 0x5A, 64);  // what an earlier unit left where the new ones go

  ASSERT_TRUE(InsertGlobalDeclaration(" LIMIT :  Integer=7;", error)) << error;
  ASSERT_TRUE(InsertNumberedDeclarations(" LAMPE :  Boolean = True;", 2, error)) << error;
  ASSERT_TRUE(InsertGlobalDeclaration(" SPARE :  Word;", error)) << error;
  EXPECT_TRUE(InitValuesFlag) << "set again after the reload";
  auto value = [](const char* name) -> int32_t {
    TVarRun* v = FindRunVar(name);
    EXPECT_NE(v, nullptr) << name;
    int32_t n = 0;
    if (v) std::memcpy(&n, v->Address, v->VarType == 3 ? 1 : v->VarType == 20 ? 2 : 4);
    return n;
  };
  EXPECT_EQ(value("COUNT"), 1234);
  EXPECT_EQ(value("LIMIT"), 7);
  EXPECT_EQ(value("LAMPE0"), 1);
  EXPECT_EQ(value("LAMPE1"), 1);
  EXPECT_EQ(value("SPARE"), 0);
  UnloadAll();
}

// Every rewrite moves this program's view along at once: a grafcet's step array and a driver's globals,
// and the editor's save, whose failed compile keeps the previous unit file.
TEST_F(GlobalsFile, EveryRewriteReloadsThisProgramsViewOfTheGlobals) {
  ASSERT_TRUE(InsertGlobalDeclaration(" COUNT :  Integer=42;", error)) << error;
  InitLoader(BuiltinProgram::Kalbench);
  InitValuesFlag = true;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  int32_t running = 1234;
  std::memcpy(FindRunVar("COUNT")->Address, &running, 4);

  EXPECT_EQ(DeclareGlobalArray("Cycle_Steps", 9, "Boolean", error), GlobalDeclareResult::Declared) << error;
  EXPECT_NE(FindRunVar("CYCLE_STEPS"), nullptr) << "the step array is known at once";
  EXPECT_TRUE(IsGlobalVarName("CYCLE_STEPS")) << "and listed";
  EXPECT_EQ(DeclareGlobalVariable("ComOk", 1, "Boolean", error), GlobalDeclareResult::Declared) << error;
  EXPECT_NE(FindRunVar("COMOK"), nullptr);

  GlobalsError failure;
  ASSERT_TRUE(WriteGlobalsSource({" COUNT : Integer=42;", " SPEED : Integer=7;"}, failure)) << failure.text;
  ASSERT_TRUE(CompileGlobalsUnit(failure)) << failure.text;
  ASSERT_NE(FindRunVar("SPEED"), nullptr);
  int32_t speed = 0, count = 0;
  std::memcpy(&speed, FindRunVar("SPEED")->Address, 4);
  std::memcpy(&count, FindRunVar("COUNT")->Address, 4);
  EXPECT_EQ(speed, 7);
  EXPECT_EQ(count, 1234) << "the running value stays";

  const std::string unit = ReadBytes(folder / "MVarglob.KPU");
  ASSERT_TRUE(WriteGlobalsSource({" COUNT : Integer=42;", " LATE : Intgr;"}, failure)) << failure.text;
  EXPECT_FALSE(CompileGlobalsUnit(failure));
  EXPECT_EQ(failure.line, 5);
  EXPECT_EQ(ReadBytes(folder / "MVarglob.KPU"), unit) << "a failed compile keeps the previous unit";
  EXPECT_EQ(FindRunVar("LATE"), nullptr);
  EXPECT_EQ(ReadBytes(folder / "MVarglob.Bak"),
            "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer=42;\r\n SPEED : Integer=7;\r\nBEGIN\r\nEND.\r\n");

  // Only blank lines: no unit at all.
  EXPECT_FALSE(WriteGlobalsSource({"", "  "}, failure));
  EXPECT_FALSE(fs::exists(Source()));
  EXPECT_FALSE(fs::exists(folder / "MVarglob.KPU"));
  UnloadAll();
}

// The file's text in UTF-8 (Été € œ —) and as Windows-1252 writes it.
const std::string Accents = "\xC3\x89t\xC3\xA9 \xE2\x82\xAC \xC5\x93 \xE2\x80\x94";
const std::string AnsiAccents = "\xC9t\xE9 \x80 \x9C \x97";

// The text with every Accents in Windows-1252.
std::string InAnsi(std::string text) {
  for (size_t at = text.find(Accents); at != std::string::npos; at = text.find(Accents, at))
    text.replace(at, Accents.size(), AnsiAccents);
  return text;
}

// Every writer takes its lines in UTF-8 and writes them in the encoding of the file it finds: a
// Windows-1252 file stays Windows-1252 (its own accents unchanged), a UTF-8 one UTF-8, a new one is
// UTF-8; what it wrote compiles and reads back as the same text. The environment's editor, which shows
// the declarations only, keeps the initialisation lines that the tools' editor wrote.
TEST_F(GlobalsFile, EveryWriterKeepsTheEncodingOfTheFileItFinds) {
  const std::string note = " NOTE : String='" + Accents + "';", message = " MSG :  String ='" + Accents + "';";
  const std::string initialisation = "  NOTE := '" + Accents + "';\r\n";
  struct Writer {
    const char* name;
    std::function<bool()> write;
    std::string after;  // the whole file, in UTF-8, when it existed
  } writers[] = {
      {"the variable dialog", [&] { return InsertGlobalDeclaration(message, error); },
       "UNIT\r\nInterface\r\nVAR\r\n" + note + "\r\n" + message + "\r\nBEGIN\r\n" + initialisation + "END.\r\n"},
      {"the environment's editor",
       [&] {
         GlobalsError failure;
         return WriteGlobalsSource({note, message}, failure) && CompileGlobalsUnit(failure);
       },
       "UNIT\r\nInterface\r\nVAR\r\n" + note + "\r\n" + message + "\r\nBEGIN\r\n" + initialisation + "END.\r\n"},
      {"the tools' editor",
       [&] {
         std::vector<std::string> failed;
         GlobalsError refusal;
         return WriteGlobalsParts({note, message}, {"  MSG := '" + Accents + "';"}, failed, refusal) ==
                    GlobalsSaved::Written &&
                CompileGlobalsUnit(refusal);
       },
       "UNIT\r\nInterface\r\nVAR\r\n" + note + "\r\n" + message + "\r\nBEGIN\r\n  MSG := '" + Accents + "';\r\nEND.\r\n"},
      {"a driver's status", [&] { return DeclareGlobalVariable("ComOk", 1, "Boolean", error) == GlobalDeclareResult::Declared; },
       "UNIT\r\nInterface\r\nVAR\r\n" + note + "\r\nCOMOK : Boolean;\r\nBEGIN\r\n" + initialisation + "END.\r\n"},
  };
  const std::string found = "UNIT\r\nInterface\r\nVAR\r\n" + note + "\r\nBEGIN\r\n" + initialisation + "END.\r\n";
  for (const Writer& w : writers)
    for (const char* encoding : {"UTF-8", "Windows-1252"}) {
      SCOPED_TRACE(std::string(w.name) + " on a file in " + encoding);
      const bool ansi = std::string(encoding) == "Windows-1252";
      fs::remove(folder / "MVarglob.KPU");
      WriteBytes(Source(), ansi ? InAnsi(found) : found);
      ASSERT_TRUE(w.write()) << error;
      EXPECT_EQ(ReadBytes(Source()), ansi ? InAnsi(w.after) : w.after);
      EXPECT_TRUE(fs::exists(folder / "MVarglob.KPU")) << "it compiles";
      std::string text;
      ASSERT_TRUE(ReadGlobalsSource(text));
      EXPECT_EQ(text, w.after);
      UnloadAll();
    }
  // A new file is UTF-8.
  fs::remove(Source());
  ASSERT_TRUE(InsertGlobalDeclaration(message, error)) << error;
  EXPECT_EQ(ReadBytes(Source()), "UNIT\r\nInterface\r\nVAR\r\n" + message + "\r\nBEGIN\r\nEND.\r\n");
}

// A character that Windows-1252 cannot hold, given for a Windows-1252 file, is refused with its place
// (line and column of the file) and a message naming its line: nothing is written, no copy either. The
// editors' refusals name the line as the editor shows it (without the header, the tools' initialisation
// counted apart), the new variable's the file's. A UTF-8 file takes it (in a comment: a string literal
// holds Windows-1252 only). The session-end rescue of the editor keeps the file's encoding, and the
// character too, in UTF-8 then.
TEST_F(GlobalsFile, ACharacterWindows1252CannotHoldIsRefusedForAWindows1252File) {
  const std::string arrow = "\xE2\x86\x92";  // →, which Windows-1252 lacks
  const std::string found = InAnsi("UNIT\r\nInterface\r\nVAR\r\n NOTE : String='" + Accents + "';\r\nBEGIN\r\nEND.\r\n");
  WriteBytes(Source(), found);
  const std::string way = " WAY : String='a" + arrow + "b';";
  const std::string refused = "MVarglob.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne ";
  std::vector<std::string> failed;
  const struct {
    const char* editor;
    std::function<bool(GlobalsError&)> save;
    int line, column;
    std::string text;
  } cases[] = {
      {"the environment's", [&](GlobalsError& e) { return WriteGlobalsSource({" NOTE : Integer;", way}, e); }, 5, 17,
       refused + "2"},
      {"the tools' declarations",
       [&](GlobalsError& e) {
         return WriteGlobalsParts({" NOTE : Integer;", way}, {"  NOTE := 1;"}, failed, e) == GlobalsSaved::Written;
       },
       5, 17, refused + "2"},
      {"the tools' initialisation",
       [&](GlobalsError& e) {
         return WriteGlobalsParts({" NOTE : Integer;", " N : Integer;"}, {"  NOTE := 1;", "  N := 2; { " + arrow + " }"},
                                  failed, e) == GlobalsSaved::Written;
       },
       8, 13, refused + "2 de l'initialisation"},
  };
  for (const auto& c : cases) {
    GlobalsError refusal;
    EXPECT_FALSE(c.save(refusal)) << c.editor;
    EXPECT_EQ(refusal.line, c.line) << c.editor;
    EXPECT_EQ(refusal.column, c.column) << c.editor;
    EXPECT_EQ(refusal.text, c.text) << c.editor;
  }
  EXPECT_TRUE(failed.empty());
  EXPECT_FALSE(InsertGlobalDeclaration(" WAY :  String ='" + arrow + "';", error));
  EXPECT_EQ(error, "MVarglob.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne 5");
  EXPECT_EQ(ReadBytes(Source()), found);
  EXPECT_FALSE(fs::exists(folder / "MVarglob.Bak"));
  EXPECT_FALSE(fs::exists(folder / "MVarglob.KPU"));

  ASSERT_TRUE(RescueGlobals({" NOTE : String='" + Accents + "';", " N : Integer;"}));
  EXPECT_EQ(ReadBytes(folder / "MVarglob.pas.Rec"),
            InAnsi("UNIT\r\nInterface\r\nVAR\r\n NOTE : String='" + Accents + "';\r\n N : Integer;\r\nBEGIN\r\nEND.\r\n"));
  ASSERT_TRUE(RescueGlobals({" WAY : String='" + arrow + "';"}));
  EXPECT_EQ(ReadBytes(folder / "MVarglob.pas.2.Rec"),
            "UNIT\r\nInterface\r\nVAR\r\n WAY : String='" + arrow + "';\r\nBEGIN\r\nEND.\r\n");
  EXPECT_EQ(ReadBytes(Source()), found);
  EXPECT_FALSE(fs::exists(folder / "MVarglob.Bak"));

  WriteBytes(Source(), "UNIT\r\nInterface\r\nVAR\r\n A : Integer;\r\nBEGIN\r\nEND.\r\n");  // ASCII: UTF-8 as well
  ASSERT_TRUE(InsertGlobalDeclaration(" WAY :  Boolean;  {** a " + arrow + " b **}", error)) << error;
  EXPECT_EQ(ReadBytes(Source()),
            "UNIT\r\nInterface\r\nVAR\r\n A : Integer;\r\n WAY :  Boolean;  {** a " + arrow + " b **}\r\nBEGIN\r\nEND.\r\n");
}

}  // namespace

// The drivers' globals: a plain variable declared once whatever the case and blanks of its line, a type
// change replaces the line, an array bound change replaces the array, and a failing compile is undone.
TEST_F(GlobalsFile, DeclareGlobalVariableDeclaresOnceAndReplacesChangedLines) {
  WriteBytes(Source(), "UNIT\r\nInterface\r\nVAR\r\n  comModbusOk :boolean ;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_EQ(DeclareGlobalVariable("ComModbusOk", 1, "Boolean", error), GlobalDeclareResult::Unchanged);
  EXPECT_EQ(DeclareGlobalVariable("StatusModBus", 255, "Boolean", error), GlobalDeclareResult::Declared) << error;
  EXPECT_EQ(DeclareGlobalVariable("statusmodbus", 255, "BOOLEAN", error), GlobalDeclareResult::Unchanged);
  EXPECT_EQ(DeclareGlobalVariable("ComModbusOk", 0, "Integer", error), GlobalDeclareResult::Declared) << error;
  EXPECT_EQ(DeclareGlobalVariable("StatusModBus", 400, "Boolean", error), GlobalDeclareResult::Declared) << error;
  EXPECT_EQ(ReadBytes(Source()),
            "UNIT\r\nInterface\r\nVAR\r\nCOMMODBUSOK : Integer;\r\nSTATUSMODBUS : ARRAY[0..400] OF Boolean;\r\n"
            "BEGIN\r\nEND.\r\n");
  EXPECT_TRUE(fs::exists(folder / "MVarglob.KPU"));

  const std::string source = ReadBytes(Source());
  EXPECT_EQ(DeclareGlobalVariable("Bad", 1, "Nothing", error), GlobalDeclareResult::Failed);
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadBytes(Source()), source);
  EXPECT_EQ(DeclareGlobalVariable("A;B", 1, "Boolean", error), GlobalDeclareResult::Failed);
  EXPECT_EQ(ReadBytes(Source()), source);
}

// A driver saved in a new project, which has no globals yet, starts the unit with its declarations;
// a refused first declaration leaves no unit behind.
TEST_F(GlobalsFile, DeclareGlobalVariableStartsTheUnitOfANewProject) {
  EXPECT_EQ(DeclareGlobalVariable("Bad", 1, "Nothing", error), GlobalDeclareResult::Failed);
  EXPECT_FALSE(fs::exists(Source()));
  EXPECT_EQ(DeclareGlobalVariable("ComModbusOk", 1, "Boolean", error), GlobalDeclareResult::Declared) << error;
  EXPECT_EQ(DeclareGlobalVariable("StatusModBus", 255, "Boolean", error), GlobalDeclareResult::Declared) << error;
  EXPECT_EQ(ReadBytes(Source()),
            "UNIT\r\nInterface\r\nVAR\r\nCOMMODBUSOK : Boolean;\r\nSTATUSMODBUS : ARRAY[0..255] OF Boolean;\r\n"
            "BEGIN\r\nEND.\r\n");
  EXPECT_TRUE(fs::exists(folder / "MVarglob.KPU"));
}

// The variable dialogs of one program and the drivers' declarations of another write the globals of
// one project at once, 40 declarations each: every one reported done is in the source and in the unit.
TEST_F(GlobalsFile, TwoProcessesWritingAtOnceLoseNoDeclaration) {
  ASSERT_TRUE(InsertGlobalDeclaration(" FIRST :  Integer;", error)) << error;
  constexpr int Each = 40;
  std::vector<pid_t> writers;
  for (int who = 0; who < 2; ++who) {
    pid_t pid = fork();
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < Each; ++i) {
        std::string why;
        const std::string name = (who == 0 ? "DIALOG" : "DRIVER") + std::to_string(i);
        bool done = who == 0 ? InsertGlobalDeclaration(" " + name + " :  Integer;", why)
                             : DeclareGlobalVariable(name, 1, "Boolean", why) == GlobalDeclareResult::Declared;
        failed += done ? 0 : 1;
      }
      _exit(failed);
    }
    ASSERT_GT(pid, 0);
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "declarations refused: " << WEXITSTATUS(status);
  }
  const std::string source = ReadBytes(Source());
  KpuUnit unit;
  ASSERT_EQ(ReadKpuFile((folder / "MVarglob.KPU").string(), unit), KpuError::None);
  std::set<std::string> compiled;
  for (const KpuVar& v : unit.vars) compiled.insert(AnsiUpperCase(v.name));
  for (const char* prefix : {"DIALOG", "DRIVER"})
    for (int i = 0; i < Each; ++i) {
      const std::string name = prefix + std::to_string(i);
      EXPECT_NE(source.find(name + " :"), std::string::npos) << name << " is in the source";
      EXPECT_EQ(compiled.count(name), 1u) << name << " is in the unit";
    }
  EXPECT_EQ(compiled.size(), 2u * Each + 1);
  EXPECT_FALSE(fs::exists(folder / ".MVarglob.lock")) << "no lock file is left";
}

// The globals' lock stays one lock while its holders remove its file and others wait on it: four
// programs each add one to a number 300 times under it, and no addition is lost.
TEST_F(GlobalsFile, TheLockHoldsWhileItsFileComesAndGoes) {
  const fs::path number = folder / "number";
  WriteBytes(number, "0");
  constexpr int Programs = 4, Each = 300;
  std::vector<pid_t> programs;
  for (int who = 0; who < Programs; ++who) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < Each; ++i) {
        GlobalsWriteLock lock;
        const std::string read = ReadBytes(number);
        if (read.empty()) _exit(1);  // caught between another's truncation and write
        WriteBytes(number, std::to_string(std::stoi(read) + 1));
      }
      _exit(0);
    }
    ASSERT_GT(pid, 0);
    programs.push_back(pid);
  }
  for (pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program met another inside the lock";
  }
  EXPECT_EQ(ReadBytes(number), std::to_string(Programs * Each));
  EXPECT_FALSE(fs::exists(folder / ".MVarglob.lock"));
}
