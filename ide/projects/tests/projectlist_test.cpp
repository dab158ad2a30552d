// The project list in the registry store: reading it, making a project current, adding, renaming and
// deleting projects, dropping vanished ones, and the description file Projet.dsc.
#include "ide/projects/projectdescription.h"
#include "ide/projects/projectlist.h"
#include "ide/projects/tests/projectkit.h"
#include "unit32/engine/programglobals.h"

namespace {

using Strings = std::vector<std::string>;

// The cases build a project list with Register, run one operation and compare the entire list
// through Registry(), so a change to a neighbouring entry or to the order fails as well. A value's
// name is the project and its data the folder; the unnamed value holds only the current project's
// folder. ReadProjectList turns that folder into the globals ProjectFolder and ProjectName, which
// RenameProject then relies on. Folders such as /p/a never exist on disk, which suits operations
// that touch only the list; tests that reach the disk make their folders below root.
class ProjectList : public ProjectsTest {};

TEST_F(ProjectList, ReadsNamesFoldersAndTheCurrentProject) {
  // The stale entries prove that reading replaces the contents of both vectors instead of
  // appending to them.
  Strings names = {"stale"}, folders = {"stale"};
  ReadProjectList(names, folders);
  EXPECT_TRUE(names.empty() && folders.empty()) << "no key: both lists empty";
  EXPECT_EQ(ProjectFolder, "");

  Register("Alpha", "/p/a");
  // The unnamed value takes part twice: it stays in the lists at its own position, and its folder
  // /p/b selects the current project. Beta and Gamma both hold /p/b, so the later one, Gamma,
  // gives ProjectName.
  Register("", "/p/b");
  Register("Beta", "/p/b");
  Register("Gamma", "/p/b");
  Register("Delta", "/p/d");
  ReadProjectList(names, folders);
  EXPECT_EQ(names, (Strings{"Alpha", "", "Beta", "Gamma", "Delta"}));
  EXPECT_EQ(folders, (Strings{"/p/a", "/p/b", "/p/b", "/p/b", "/p/d"}));
  EXPECT_EQ(ProjectFolder, "/p/b");
  EXPECT_EQ(ProjectName, "Gamma") << "the last name holding the current folder";
}

TEST_F(ProjectList, SetCurrentProjectWritesTheListedFolderOrNothing) {
  Register("Alpha", "/p/a");
  Register("", "/p/b");
  // The lookup ignores letter case, and the folder found is what goes into the unnamed value, not
  // the name.
  EXPECT_TRUE(SetCurrentProject("alpha"));
  EXPECT_EQ(Registry(), (Strings{"Alpha=/p/a", "=/p/a"}));
  EXPECT_FALSE(SetCurrentProject("Nobody"));
  // An unknown name does not keep the earlier choice: the unnamed value goes from /p/a to empty
  // data, yet remains in the list.
  EXPECT_EQ(Registry(), (Strings{"Alpha=/p/a", "="}));
}

TEST_F(ProjectList, AddProjectCreatesTheFolderWithoutMakingItCurrent) {
  std::string current = Folder("current");
  Register("", current);
  // Two parents are missing here, so the whole chain has to be created.
  std::string fresh = (root / "new" / "deep" / "Proj").string();
  EXPECT_EQ(AddProject("Fresh", fresh), AddOutcome::Added);
  EXPECT_TRUE(fs::is_directory(fresh));
  // The current folder held only by the unnamed value may take a name.
  EXPECT_EQ(AddProject("Named", current), AddOutcome::Added);
  EXPECT_EQ(Registry(), (Strings{"=" + current, "Fresh=" + fresh, "Named=" + current}));
}

// A refusal leaves the list as it was and creates no folder; a listed name, in any letter case, keeps
// the folder it names.
TEST_F(ProjectList, AddProjectRefusesEmptyAssignedAndProgramFoldersAndListedNamesWhateverTheListOrder) {
  std::string taken = Folder("taken");
  // A regular file stands where a parent folder would be needed, which makes creating "file/below"
  // fail.
  Write(root / "file", "x");
  const std::string fresh = (root / "fresh").string();
  // The expected outcomes fix the order of the checks. "Taken" with an empty folder gives
  // NoFolder, and "Taken" on its own folder gives FolderAssigned, so both folder checks come
  // before the name check. A trailing slash does not make a folder a different one.
  struct Case {
    std::string name, folder;
    AddOutcome outcome;
  } cases[] = {
      {"New", taken, AddOutcome::FolderAssigned},
      {"New", taken + "/", AddOutcome::FolderAssigned},
      {"New", ProgramFolder, AddOutcome::FolderAssigned},
      {"New", "", AddOutcome::NoFolder},
      {"New", "  ", AddOutcome::NoFolder},
      {"Taken", "", AddOutcome::NoFolder},
      {"Taken", fresh, AddOutcome::NameTaken},
      {"tAKEN", fresh, AddOutcome::NameTaken},
      {"Taken", taken, AddOutcome::FolderAssigned},
      {"New", (root / "file" / "below").string(), AddOutcome::CannotCreate},
  };
  // The unnamed value holds the program folder, which stays refused although a folder held only by
  // that value may otherwise take a name. Both registration orders are run because the result must
  // not depend on which entry is met first.
  for (bool unnamedFirst : {true, false}) {
    // The registry store lives below this folder, so removing it starts each pass with an empty
    // list.
    fs::remove_all(root / "config");
    if (unnamedFirst) Register("", ProgramFolder);
    Register("Taken", taken);
    if (!unnamedFirst) Register("", ProgramFolder);
    Strings before = Registry();
    for (const Case& c : cases) {
      EXPECT_EQ(AddProject(c.name, c.folder), c.outcome) << c.name << " '" << c.folder << "' unnamed first " << unnamedFirst;
      EXPECT_EQ(Registry(), before) << c.name << " '" << c.folder << "'";
    }
    EXPECT_FALSE(fs::exists(fresh));
  }
}

TEST_F(ProjectList, RenameKeepsTheFolderAndRefusesAListedName) {
  Register("Alpha", "/p/a");
  Register("Beta", "/p/b");
  Register("", "/p/a");
  Strings names, folders;
  // RenameProject receives only the new name; this call sets the current project it works on, here
  // Alpha on /p/a.
  ReadProjectList(names, folders);
  EXPECT_EQ(RenameProject("BETA"), RenameOutcome::NameTaken);
  EXPECT_EQ(RenameProject("Alpha"), RenameOutcome::NameTaken) << "its own name is listed too";
  EXPECT_EQ(ProjectName, "Alpha");
  EXPECT_EQ(Registry(), (Strings{"Alpha=/p/a", "Beta=/p/b", "=/p/a"}));
  EXPECT_EQ(RenameProject("Omega"), RenameOutcome::Renamed);
  EXPECT_EQ(ProjectName, "Omega");
  // The renamed entry moves to the end of the list. The unnamed value needs no change because it
  // refers to the folder.
  EXPECT_EQ(Registry(), (Strings{"Beta=/p/b", "=/p/a", "Omega=/p/a"}));

  // The global alone decides this outcome: the registry still has a current folder at this point.
  ProjectName.clear();
  EXPECT_EQ(RenameProject("Other"), RenameOutcome::NoCurrentProject);
}

TEST_F(ProjectList, DeleteEmptiesTheProjectFolderWithoutFollowingLinks) {
  std::string outside = Folder("outside", {"secret.txt", "dir/inner.txt"});
  // Nothing but top-level files and the known sub-folders is in here, with "prints" in lower case,
  // so the folder can vanish completely.
  std::string clean = Folder("clean", {"Demo.Lad", "Install/setup.cfg", "prints/page.pdf", "Emb/emb.kpu"});
  std::string kept = Folder("kept", {"Main.pas", "Install/a", "Other/keep.txt", "Emb/b"});
  // Three kinds of link follow: one to a file, one bearing the name of a known sub-folder, and one
  // that is itself the listed project folder.
  fs::create_symlink(outside + "/secret.txt", fs::path(kept) / "secret.lnk");
  fs::create_symlink(outside + "/dir", fs::path(kept) / "Prints");
  fs::create_symlink(outside, root / "linked");
  Register("Clean", clean);
  Register("Kept", kept);
  Register("Linked", (root / "linked").string());
  Register("", clean);

  EXPECT_EQ(DeleteProject("clean"), DeleteOutcome::Deleted);
  EXPECT_FALSE(fs::exists(clean)) << "files and the three known sub-folders gone, then the folder";

  // Deleted reports that the entry is gone; the folder may survive with whatever was not removed.
  EXPECT_EQ(DeleteProject("Kept"), DeleteOutcome::Deleted);
  EXPECT_FALSE(fs::exists(fs::path(kept) / "Main.pas"));
  EXPECT_FALSE(fs::exists(fs::path(kept) / "Install"));
  EXPECT_FALSE(fs::exists(fs::path(kept) / "Emb"));
  EXPECT_TRUE(fs::exists(fs::path(kept) / "Other" / "keep.txt")) << "another sub-folder keeps the folder";
  EXPECT_TRUE(fs::is_symlink(fs::path(kept) / "secret.lnk")) << "a link is no regular file";
  EXPECT_TRUE(fs::is_symlink(fs::path(kept) / "Prints"));

  EXPECT_EQ(DeleteProject("Linked"), DeleteOutcome::Deleted);
  EXPECT_TRUE(fs::is_symlink(root / "linked"));
  EXPECT_EQ(Read(fs::path(outside) / "secret.txt"), "secret.txt");
  EXPECT_EQ(Read(fs::path(outside) / "dir" / "inner.txt"), "dir/inner.txt");

  EXPECT_EQ(Registry(), (Strings{"=" + clean})) << "the unnamed value keeps the deleted folder";
  EXPECT_EQ(DeleteProject("Clean"), DeleteOutcome::NotListed);
}

// However the listed path reaches a link -- separators or dots after it, a link above the folder, a
// ".." after a link -- the entry goes and nothing is deleted through it.
TEST_F(ProjectList, DeleteThroughALinkDeletesNothingWhateverFollowsTheLink) {
  // The decoy holds what a deletion would remove if it passed through the link: top-level files
  // and an Install folder. Each file contains its own name, so a later read detects loss or
  // change.
  std::string decoy = Folder("decoy", {"passwd", "shadow", "hosts", "Install/setup.cfg", "inner/Main.pas"});
  fs::create_symlink(decoy, root / "linked");
  fs::create_directories(root / "sub");
  const std::string linked = (root / "linked").string();
  // A trailing separator or dot makes the system resolve the link, so a check on the path as
  // written would see an ordinary folder. "linked/inner/.." likewise ends up in the decoy itself.
  for (std::string folder : {linked + "/", linked + "/.", linked + "//", linked + "/./",
                             (root / "sub" / ".." / "linked").string() + "/.", linked + "/inner",
                             linked + "/inner/..", linked + "/../decoy/inner"}) {
    Register("Linked", folder);
    EXPECT_EQ(DeleteProject("Linked"), DeleteOutcome::Deleted) << folder;
    EXPECT_EQ(Registry(), Strings{}) << folder;
    for (const char* file : {"passwd", "shadow", "hosts", "Install/setup.cfg", "inner/Main.pas"})
      EXPECT_EQ(Read(fs::path(decoy) / file), file) << folder;
  }
  EXPECT_TRUE(fs::is_symlink(root / "linked"));

  // Dots and doubled separators without a link still name the folder.
  std::string plain = Folder("plain", {"Main.pas"});
  // The folder "sub" made above must exist, or the system could not resolve "sub/..".
  Register("Plain", (root / "sub" / ".." / "plain").string() + "//.");
  EXPECT_EQ(DeleteProject("Plain"), DeleteOutcome::Deleted);
  EXPECT_FALSE(fs::exists(plain));
}

TEST_F(ProjectList, DeleteRefusesRootsHomeAndTheProgramFolderWithWhatIsAboveThem) {
  Write(root / "program" / "cyclor", "exe");
  Write(root / "home" / "notes.txt", "notes");
  Write(root / "top.txt", "top");
  // With a separator after it, this link leads to the program folder under a name that does not
  // look like it.
  fs::create_symlink(root / "program", root / "alias");
  for (std::string folder : {ProgramFolder, (root / "home").string(), root.string(),
                             (root / "alias").string() + "/", (root / "program" / ".." / "home").string(),
                             ProgramFolder + "/", ProgramFolder + "/.", ProgramFolder + "//", root.string() + "/",
                             (root / "home").string() + "/.", (root / "program" / ".." / "home").string() + "/"}) {
    // Registering the same name again replaces its data, so the list holds a single entry in each
    // round.
    Register("Guarded", folder);
    EXPECT_TRUE(ProtectedFolder(folder)) << folder;
    EXPECT_EQ(DeleteProject("Guarded"), DeleteOutcome::Refused) << folder;
    EXPECT_EQ(Registry(), (Strings{"Guarded=" + folder})) << "the entry stays";
  }
  EXPECT_EQ(Read(root / "program" / "cyclor"), "exe");
  EXPECT_EQ(Read(root / "home" / "notes.txt"), "notes");
  EXPECT_EQ(Read(root / "top.txt"), "top");
  // The temporary folder's parent counts as protected because it lies above the program and home
  // folders.
  for (std::string above : {std::string("/"), std::string("C:\\"), root.parent_path().string()})
    EXPECT_TRUE(ProtectedFolder(above)) << above;
  // Protection covers the two folders and those above them, not what lies below, where real
  // projects may live.
  EXPECT_FALSE(ProtectedFolder(Folder("home/projects/Mine")));
  EXPECT_FALSE(ProtectedFolder(Folder("program/Work")));
}

TEST_F(ProjectList, VanishedFoldersLoseTheirRegistryValueOnly) {
  std::string alive = Folder("alive", {"Main.pas"});
  Write(root / "plain.txt", "not a folder");
  Register("Alive", alive);
  Register("Gone", (root / "gone").string());
  // The path exists but is no folder, so its entry is dropped while the file stays.
  Register("File", (root / "plain.txt").string());
  // The unnamed value is dropped by the same rule, which leaves no current project.
  Register("", (root / "gone").string());
  DropVanishedProjects();
  EXPECT_EQ(Registry(), (Strings{"Alive=" + alive}));
  EXPECT_EQ(Read(root / "plain.txt"), "not a folder");
  EXPECT_TRUE(fs::exists(fs::path(alive) / "Main.pas"));
}

TEST_F(ProjectList, ProjectDescriptionLines) {
  std::string folder = Folder("p");
  // The preset values show that a failed read clears both strings.
  std::string title = "x", comment = "y";
  EXPECT_FALSE(ReadProjectDescription(folder, title, comment));
  EXPECT_EQ(title + comment, "");
  // The first line is the title, the second the comment, and later lines are ignored. Carriage
  // returns are stripped and the last newline is optional. An empty file reads successfully,
  // unlike a missing one.
  struct Case {
    const char* file;
    const char* title;
    const char* comment;
  } cases[] = {
      {"Pompes\n", "Pompes", ""},
      {"Pompes", "Pompes", ""},
      {"Pompes\r\nStation 2\r\nextra\r\n", "Pompes", "Station 2"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Write(fs::path(folder) / "Projet.dsc", c.file);
    EXPECT_TRUE(ReadProjectDescription(folder, title, comment));
    EXPECT_EQ(title, c.title) << c.file;
    EXPECT_EQ(comment, c.comment) << c.file;
  }
  ASSERT_TRUE(WriteProjectDescription(folder, "Titre é", "Commentaire"));
  // LoadProjectDescription takes no folder; it reads from this global and fills the title and
  // comment globals.
  ProjectFolder = folder;
  LoadProjectDescription();
  EXPECT_EQ(ProjectTitleText, "Titre é");
  EXPECT_EQ(NewProjectText, "Commentaire");
}

}  // namespace
