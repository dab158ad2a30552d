/*
 * Checks the dictionary from lookup to file. The fixture resets the global dictionaries, switches
 * and language, and gives each of its tests a fresh temporary folder. The tests then fill the
 * dictionaries directly or through files, translate texts, and look at both the results and the
 * dictionary size, which shows whether a lookup added an entry. The later ones cover encodings,
 * the archive, language selection and saving to a read-only mount.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"

namespace fs = std::filesystem;

namespace {

// Binary mode, as the expected values are compared byte for byte.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

// Builds the file image of a text with its byte-order mark, so the tests do not depend on the
// encoder they check.
std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

// Columns not given stay empty. The index is unchecked, so a list may have six texts at most.
TMotsDico entry(std::initializer_list<std::u16string> columns) {
  TMotsDico e;
  size_t i = 0;
  for (const auto& c : columns) e.Columns[i++] = c;
  return e;
}

// The state under test is global, so SetUp puts all of it in a known condition: English,
// translation on, program dictionary in use, both dictionaries empty.
class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_dico_XXXXXX";
    root = mkdtemp(templ);
    ProgramDictionary.clear();
    ProjectDictionary.clear();
    TranslationOn = true;
    UseProjectDictionary = false;
    ProjectDictionaryUnicode = false;
    LanguageColumn = 2;
  }
  void TearDown() override {
    LanguageColumn = 1;
    // Some tests make the folder current; the process leaves it before it is deleted.
    fs::current_path("/");
    fs::remove_all(root);
  }
  fs::path root;
};

}  // namespace

TEST_F(Dictionary, FrenchShowsTextsAsWritten) {
  LanguageColumn = 1;
  ProgramDictionary.push_back(entry({u"Fichier", u"File"}));
  EXPECT_EQ(Translate(u"Fichier"), u"Fichier");
  EXPECT_EQ(Translate(u"Paramètres"), u"Paramètres");
  // In French a text is neither looked up nor collected, nor are its accents folded.
  EXPECT_EQ(ProgramDictionary.size(), 1u);
}

TEST_F(Dictionary, Lookups) {
  // The entries differ in trailing blanks and in filled columns, so the cases below can reach each
  // fallback.
  ProgramDictionary = {entry({u"Fichier ", u"File"}), entry({u"Ouvrir", u"Open", u"Apri", u"Öffnen", u"Abrir"}),
                       entry({u"Fermer"}), entry({u"Enregistrer ", u"Save "}), entry({u"Parametres", u"Settings"})};
  struct Case {
    int language;
    std::u16string text, want;
  } cases[] = {
      {2, u"Fichier ", u"File "},      // the trailing blank comes back
      {2, u"Enregistrer ", u"Save "},  // and is not doubled
      {2, u"Ouvrir", u"Open"},
      {2, u"Apri", u"Open"},           // found in another language's column
      {2, u"Open", u"Open"},           // found in its own
      {4, u"Open", u"Öffnen"},
      {3, u"Ouvrir", u"Apri"},
      {4, u"Fichier ", u"File "},      // no German: English
      {4, u"Fermer", u"Fermer"},       // no German, no English: the text given
      {2, u"Paramètres", u"Settings"},  // keys are accent-folded
      {2, u" 3.14 ", u" 3.14 "},       // numbers are not translated
      {5, u"-1e3", u"-1e3"},
  };
  for (const auto& c : cases) {
    LanguageColumn = c.language;
    // The language in the failure message tells apart cases that share a text.
    EXPECT_EQ(Translate(c.text), c.want) << LanguageColumn;
  }
  EXPECT_EQ(ProgramDictionary.size(), 5u);  // nothing was added
}

TEST_F(Dictionary, UnknownTextsAreCollectedOnce) {
  // An unknown text comes back accent-folded, as it is stored. It goes into the column of the
  // current language, here Columns[1], and the French key stays empty.
  EXPECT_EQ(Translate(u"Paramètres"), u"Parametres");
  ASSERT_EQ(ProgramDictionary.size(), 1u);
  EXPECT_EQ(ProgramDictionary[0].Columns[1], u"Parametres");
  EXPECT_EQ(ProgramDictionary[0].Columns[0], u"");
  EXPECT_EQ(Translate(u"Paramètres"), u"Parametres");
  EXPECT_EQ(Translate(u"Arrêt "), u"Arret ");
  EXPECT_EQ(Translate(u"Arrêt "), u"Arret ");  // the same result the second time
  EXPECT_EQ(Translate(u"日本"), u"日本");      // outside Windows-1252: kept, not turned into '?'
  // Three texts were new, two of them were asked for twice, and each was stored once.
  EXPECT_EQ(ProgramDictionary.size(), 3u);
  EXPECT_EQ(TranslateUtf8("Vitesse é"), "Vitesse e");
}

TEST_F(Dictionary, SwitchesAndDictionaries) {
  ProgramDictionary = {entry({u"Oui", u"Yes"})};
  ProjectDictionary = {entry({u"Oui", u"Yes (project)"})};
  // The switch stops Translate alone; TranslateAlways still finds the entry.
  TranslationOn = false;
  EXPECT_EQ(Translate(u"Oui"), u"Oui");
  EXPECT_EQ(TranslateAlways(u"Oui"), u"Yes");
  UseProjectDictionary = true;
  EXPECT_EQ(TranslateAlways(u"Oui"), u"Yes (project)");
  // TranslateMain stays with the program dictionary even while the project dictionary is in use.
  EXPECT_EQ(TranslateMain(u"Oui"), u"Yes");
  TranslationOn = true;
  EXPECT_EQ(Translate(u"Oui"), u"Yes (project)");
  EXPECT_EQ(Translate(u""), u"");
  EXPECT_EQ(TranslateAlways(u""), u"");
  EXPECT_EQ(TranslateMain(u""), u"");
  // Looking up empty texts added no entries.
  EXPECT_EQ(ProgramDictionary.size(), 1u);
}

// The switch is the calling thread's: the run-time's command thread says its messages translated while
// the status window, on the main thread, shows a text as it stands.
TEST_F(Dictionary, TheSwitchOffInOneThreadLeavesTheOthersTranslating) {
  ProgramDictionary = {entry({u"Oui", u"Yes"})};
  TranslationOn = false;
  std::u16string other;
  // The new thread starts with its own switch on. Joining it first makes it safe to read the
  // result.
  std::thread([&] { other = Translate(u"Oui"); }).join();
  EXPECT_EQ(other, u"Yes");
  EXPECT_EQ(Translate(u"Oui"), u"Oui");
}

// The pieces go into the translation where its own marks put them, once each, untranslated.
TEST_F(Dictionary, FilledTextsTranslateTheirFixedPiecesOnly) {
  ProgramDictionary = {entry({u"Ligne %1 : %2", u"Row %1: %2"}), entry({u"%2 octets depassent %1", u"%1 is %2 bytes short"}),
                       entry({u"Oui", u"Yes"})};
  // The second piece holds a mark and a word from the dictionary, and both must come through
  // unchanged.
  EXPECT_EQ(TranslateFilled("Ligne %1 : %2", {"3", "Oui %2 100%"}), "Row 3: Oui %2 100%");
  // The translation reverses the marks, so pieces go by number and not by position. The accented
  // key is found in its folded form.
  EXPECT_EQ(TranslateFilled("%2 octets dépassent %1", {"W", "4"}), "W is 4 bytes short");
  // A piece without a mark in the text is dropped.
  EXPECT_EQ(TranslateFilled("Oui", {"x"}), "Yes");
  LanguageColumn = 1;
  // French keeps the accents but still fills the marks; %3 has no piece and stays as it is.
  EXPECT_EQ(TranslateFilled("%2 octets dépassent %1 (%3)", {"W", "4"}), "4 octets dépassent W (%3)");
}

// A menu item without an accelerator is the command its accelerated form names: "Annuler" in a menu
// is Undo, where a button's "Annuler" is Cancel. The probe adds nothing to the dictionary.
TEST_F(Dictionary, MenuItemsAreCommands) {
  ProgramDictionary = {entry({u"Annuler", u"Cancel"}), entry({u"&Annuler", u"&Undo"}), entry({u"Copier", u"Copy"})};
  // The probe finds "&Annuler", and the accelerator mark is taken out of its translation because
  // the text asked for had none.
  EXPECT_EQ(TranslateMenuItem(u"Annuler"), u"Undo");
  EXPECT_EQ(TranslateMenuItem(u"&Annuler"), u"&Undo");
  // There is no "&Copier" entry, so the plain one answers.
  EXPECT_EQ(TranslateMenuItem(u"Copier"), u"Copy");
  EXPECT_EQ(Translate(u"Annuler"), u"Cancel");
  EXPECT_EQ(ProgramDictionary.size(), 3u);
  LanguageColumn = 1;
  EXPECT_EQ(TranslateMenuItem(u"Annuler"), u"Annuler");
}

TEST(DictionaryText, FieldsAndAccents) {
  std::u16string line = u"a\t\tc";
  EXPECT_EQ(TakeTabField(line), u"a");
  // The field and its tab are both removed, so the next call finds the empty field between the two
  // tabs.
  EXPECT_EQ(line, u"\tc");
  EXPECT_EQ(TakeTabField(line), u"");
  EXPECT_EQ(TakeTabField(line), u"c");
  EXPECT_EQ(line, u"");
  // An exhausted line goes on giving empty fields, which is how LoadDictionary fills short rows.
  EXPECT_EQ(TakeTabField(line), u"");
  // Folding covers the lower-case a and e forms; the other bytes, capitals included, stay. The
  // literal is split because a hex escape would swallow the letters e that follow it.
  EXPECT_EQ(FoldAccents("\xE0\xE5\xE6\xE7\xE8\xEB\xEC\xC0\xC9x"), "aa\xE6\xE7" "ee\xEC\xC0\xC9x");
  EXPECT_EQ(FoldAccents(u"àâçèéêëÉ€"), u"aaçeeeeÉ€");
}

TEST_F(Dictionary, LoadsEveryEncoding) {
  // Five lines make three entries: the one with tabs alone and the blank one are skipped. The
  // first line has a seventh field to be ignored, and "Court" ends in a bare line feed and has too
  // few fields.
  std::u16string text =
      u"Paramètres\tSettings\tParametri\tEinstellungen\tAjustes\tX\tignored\r\n"
      u"\t\t\t\t\r\n"
      u"\t\t\t\tSólo español\r\n"
      u"Court\tShort\n"
      u"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool unicode;
  } cases[] = {
      {"UTF-16LE", utf16(text, false), true},
      {"UTF-16BE", utf16(text, true), true},
      {"ANSI", "Param\xE8tres\tSettings\tParametri\tEinstellungen\tAjustes\tX\tignored\r\n\t\t\t\t\r\n"
               "\t\t\t\tS\xF3lo espa\xF1ol\r\nCourt\tShort\n\r\n", false},
  };
  for (const auto& c : cases) {
    writeFile(root / "Dico.lng", c.bytes);
    // An old entry and the opposite flag are set beforehand, so the load has to replace both to
    // pass.
    ProjectDictionary = {entry({u"old"})};
    ProjectDictionaryUnicode = !c.unicode;
    // The drive letter and the upper-case name must still lead to Dico.lng on a case-sensitive
    // file system.
    ASSERT_TRUE(LoadDictionary("C:" + (root / "DICO.LNG").string(), ProjectDictionary)) << c.what;
    EXPECT_EQ(ProjectDictionaryUnicode, c.unicode) << c.what;
    ASSERT_EQ(ProjectDictionary.size(), 3u) << c.what;
    EXPECT_EQ(ProjectDictionary[0].Columns,
              (std::array<std::u16string, 6>{u"Parametres", u"Settings", u"Parametri", u"Einstellungen",
                                            u"Ajustes", u"X"}))
        << c.what;
    EXPECT_EQ(ProjectDictionary[1].Columns[4], u"Sólo español") << c.what;
    EXPECT_EQ(ProjectDictionary[2].Columns[1], u"Short") << c.what;
    EXPECT_EQ(ProjectDictionary[2].Columns[2], u"") << c.what;
  }
  EXPECT_FALSE(LoadDictionary((root / "None.lng").string(), ProjectDictionary));
  // The failed load has emptied the dictionary that the loop filled.
  EXPECT_TRUE(ProjectDictionary.empty());
}

TEST_F(Dictionary, LoadsFromTheProgramsArchive) {
  fs::path exe = root / "app";
  // Any bytes will do as the program, since it is never run.
  writeFile(exe, "image");
  ASSERT_EQ(PrepareExeArchive(exe.string()), 0);
  writeFile(root / "Dico.lng", utf16(u"Oui\tYes\r\n", false));
  ClearAddedFileNames();
  ASSERT_TRUE(AddFileToExe(exe.string(), (root / "Dico.lng").string()));
  ASSERT_TRUE(CloseExeBuild());
  // With the copy on disk gone, the archive is the one place left to load from.
  fs::remove(root / "Dico.lng");
  InitExeArchive(exe.string());
  // The folder does not exist; the archived file is found by its name.
  EXPECT_TRUE(LoadDictionary("/somewhere/else/Dico.lng", ProgramDictionary));
  // Leaves the test's archive again before its folder is deleted, so that later loads do not look
  // there.
  InitExeArchive();
  ASSERT_EQ(ProgramDictionary.size(), 1u);
  EXPECT_EQ(ProgramDictionary[0].Columns[1], u"Yes");
}

TEST_F(Dictionary, SavesSortedInTheRightEncoding) {
  // The entries are out of order, one is wholly empty and one has no key. Capital "Alpha" before
  // "beta" shows that case alone does not decide the order.
  ProgramDictionary = {entry({u"beta", u"B"}), entry({}), entry({u"Alpha", u"A"}), entry({u"", u"", u"", u"", u"Solo"}),
                       entry({u"gamma", u"Γ"})};
  fs::path file = root / "Out.lng";
  ASSERT_TRUE(SaveDictionary(file.string(), ProgramDictionary));
  // The empty entry is gone, "Solo" comes first because its line begins with a tab, and each line
  // has all five tabs.
  EXPECT_EQ(readAll(file), utf16(u"\t\t\t\tSolo\t\r\nAlpha\tA\t\t\t\t\r\nbeta\tB\t\t\t\t\r\ngamma\tΓ\t\t\t\t\r\n", false));

  // The project dictionary keeps the encoding it was loaded from.
  // (column 1 is stored accent-folded: "Arrêt" comes back as "Arret")
  writeFile(root / "Prj.lng", "Arr\xEAt\tStop\t\t\xDC" "berhalt\r\n");
  ASSERT_TRUE(LoadDictionary((root / "Prj.lng").string(), ProjectDictionary));
  ProjectDictionary.push_back(entry({u"Marche", u"Run"}));
  // Saving under the upper-case name must overwrite Prj.lng, which the next line reads back.
  ASSERT_TRUE(SaveDictionary((root / "PRJ.LNG").string(), ProjectDictionary));
  EXPECT_EQ(readAll(root / "Prj.lng"), "Arret\tStop\t\t\xDC" "berhalt\t\t\r\nMarche\tRun\t\t\t\t\r\n");
  // The same file now begins with a byte-order mark, so the next load switches the project
  // dictionary to UTF-16.
  writeFile(root / "Prj.lng", utf16(u"Arrêt\tStop\t\tÜberhalt\r\n", false));
  ASSERT_TRUE(LoadDictionary((root / "Prj.lng").string(), ProjectDictionary));
  ASSERT_TRUE(SaveDictionary((root / "Prj.lng").string(), ProjectDictionary));
  EXPECT_EQ(readAll(root / "Prj.lng"), utf16(u"Arret\tStop\t\tÜberhalt\t\t\r\n", false));

  // What is saved loads back the same.
  TDictionary back;
  ASSERT_TRUE(LoadDictionary(file.string(), back));
  ASSERT_EQ(back.size(), 4u);
  // The Greek letter is outside Windows-1252, so it survives just because the program dictionary
  // is written as UTF-16.
  EXPECT_EQ(back[3].Columns[1], u"Γ");
}

TEST_F(Dictionary, LanguageFromTheEnvironmentAndForceLang) {
  // SelectLanguage looks for ForceLang.txt in the current folder, so the test moves to an empty
  // one.
  fs::current_path(root);
  // LC_ALL goes before LC_MESSAGES and that before LANG, with an empty value counting as unset. No
  // language, "C" and "POSIX" give English, column 2.
  struct Case {
    const char *all, *messages, *lang;
    int column;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 4}, {nullptr, nullptr, "en_GB", 2}, {nullptr, nullptr, "es", 5},
      {nullptr, nullptr, "fr_FR@euro", 1},  {nullptr, nullptr, "it_IT", 3}, {nullptr, nullptr, "pt_BR", 6},
      {nullptr, nullptr, "C.UTF-8", 2},     {nullptr, nullptr, nullptr, 2}, {nullptr, nullptr, "POSIX", 2},
      {nullptr, nullptr, "C", 2},           {"it_IT", "de_DE", "fr_FR", 3},
      {nullptr, "de_DE", "fr_FR", 4},       {"", "", "es_ES", 5},
  };
  for (const auto& c : cases) {
    // A null value has to remove the variable, or the one from the previous case would still
    // count.
    for (auto [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}})
      value ? setenv(name, value, 1) : unsetenv(name);
    SelectLanguage();
    EXPECT_EQ(LanguageColumn, c.column) << (c.lang ? c.lang : "(none)");
  }

  // The last case left the other two variables empty, so German, column 4, is the result whenever
  // the file is not accepted.
  setenv("LANG", "de_DE", 1);
  // Just the first line counts, blanks around the number are allowed, and anything but a whole
  // number from 1 to 6 is refused: "7", "0" and "5x" fall back to 4.
  struct Force {
    const char* firstLine;
    int column;
  } forced[] = {{"3\r\n4\r\n", 3}, {" 2 \n", 2}, {"6", 6}, {"7", 4}, {"0", 4}, {"abc", 4}, {"", 4}, {"5x", 4}};
  for (auto f : forced) {
    writeFile(root / "ForceLang.txt", f.firstLine);
    SelectLanguage();
    EXPECT_EQ(LanguageColumn, f.column) << f.firstLine;
  }
}

TEST_F(Dictionary, InitialisationLoadsTheProgramFoldersDictionary) {
  fs::current_path(root);
  // LC_ALL outranks whatever the other variables hold, including values left by an earlier test.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  writeFile(root / "Dico.lng", utf16(u"Fichier\tFile\r\n", false));
  // A leftover project entry, which the initialisation must clear.
  ProjectDictionary.push_back(entry({u"x"}));
  InitDictionaries(root.string());
  EXPECT_EQ(LanguageColumn, 2);
  EXPECT_TRUE(ProjectDictionary.empty());
  EXPECT_EQ(Translate(u"Fichier"), u"File");
}

TEST_F(Dictionary, OurOwnDictionaryFileIsWellFormed) {
  ASSERT_TRUE(LoadDictionary(DICO_LNG, ProgramDictionary));
  // The raw bytes are read as well, because loading accepts ANSI too and records the encoding for
  // the project dictionary alone.
  std::string bytes = readAll(DICO_LNG);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  for (const auto& e : ProgramDictionary) {
    // Each entry needs its French key and an English text, since English is what other languages
    // fall back to.
    EXPECT_FALSE(e.Columns[0].empty());
    EXPECT_FALSE(e.Columns[1].empty()) << platform::wideToUtf8(e.Columns[0]);
  }
}

// A read-only file system that is no CD-ROM is mounted over a fresh folder: saving onto it is a failure,
// not the CD-ROM's silent no-op. The mount is made in a child with its own user and mount namespaces, or,
// where a process cannot leave its namespaces (threads of an emulator), by root for the test's time.
TEST_F(Dictionary, AReadOnlyMountIsNoCdRomAndSavingThereFails) {
  fs::path cd = root / "cd";
  fs::create_directories(cd);
  ProgramDictionary = {entry({u"Oui", u"Yes"})};
  // Before the mount, the folder is an ordinary one and must not pass for a CD-ROM either.
  EXPECT_FALSE(platform::isCdRom((cd / "Dico.lng").string()));
  auto check = [&] {
    // "Sub" does not exist, so the check must also cope with a path whose last folders are
    // missing.
    bool cdRom = platform::isCdRom((cd / "Sub" / "Dico.lng").string()) || platform::isCdRom(cd.string());
    bool saved = SaveDictionary((cd / "Dico.lng").string(), ProgramDictionary);
    return !cdRom && !saved && !fs::exists(cd / "Dico.lng") ? 0 : 1;
  };
  pid_t pid = fork();
  if (pid == 0) {
    // The root is made private first so that the mount does not spread to other namespaces. It
    // disappears with the child.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", cd.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
      _exit(77);
    // _exit ends the child without running the fixture's clean-up, which would delete the folder
    // the parent still uses.
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 77 is the child's sign that it could not set up the mount, as opposed to 1 for a failed check.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    if (geteuid() != 0 || mount("none", cd.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "no read-only mount can be made here";
    int result = check();
    // The mount must go before TearDown removes the folder, and before the result is judged.
    umount2(cd.c_str(), MNT_DETACH);
    EXPECT_EQ(result, 0);
    return;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
