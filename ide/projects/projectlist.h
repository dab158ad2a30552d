#pragma once
// The project list in the registry store, key ProjectListKey: one value per project (name -> folder)
// and the unnamed value, the current project's folder. Reading it sets ProjectFolder and ProjectName.
#include <string>
#include <vector>

// Both lists from the key, same index; the unnamed value is listed with an empty name. Without the key
// both stay empty. ProjectFolder := the data of the (last) unnamed value, else empty; ProjectName :=
// the last non-empty name whose data equals that folder, else empty.
void ReadProjectList(std::vector<std::string>& names, std::vector<std::string>& folders);

// The unnamed value := the folder listed under that name (empty when the name is not listed); true when
// that folder is not empty.
bool SetCurrentProject(const std::string& name);
bool WriteProjectEntry(const std::string& name, const std::string& folder);

// Drops every value whose folder does not exist (the unnamed value included); registry values only,
// no file is touched.
void DropVanishedProjects();

enum class DeleteOutcome { Deleted, NotListed, Refused };
// Deletes the value of that name, then empties its folder: the regular files of its sub-folders
// Install, Prints and Emb, those sub-folders, the folder's own regular files and the folder. No link is
// followed or deleted, and whatever else the folder holds keeps it: a folder listed through a link
// (any component of the listed path, whatever separators or dots follow it) loses only its entry. A
// folder that is a root, the home folder, the program folder or a folder above one of these is
// refused: nothing changes.
DeleteOutcome DeleteProject(const std::string& name);
// True when DeleteProject refuses that folder.
bool ProtectedFolder(const std::string& folder);

enum class RenameOutcome { Renamed, NoCurrentProject, NameTaken };
// The current project's value takes the new name (its data stay) and ProjectName follows. A name that
// is already listed (without regard to case) is refused, the current name itself included.
RenameOutcome RenameProject(const std::string& newName);

enum class AddOutcome { Added, NoFolder, FolderAssigned, NameTaken, CannotCreate };
// Registers a new project, creating its folder with missing parents; it is not made current. Refused,
// in this order: an empty (or blank) folder, the program folder and a folder that a named project
// holds, a name that is already listed (without regard to case). A refusal changes nothing.
AddOutcome AddProject(const std::string& name, const std::string& folder);
