#pragma once
// The files of one name in a folder ("NAME.*": the name, cut at its first dot, equal without regard
// to case), handled one by one by their own names: a `*` or `?` in a name is a character like any
// other and never widens what is copied or deleted.
#include <string>
#include <vector>

// The names (no folder) of the folder's files of that name, in name order.
std::vector<std::string> FilesOfName(const std::string& folder, const std::string& name);
// Deletes each file of the folder; a failure is reported ("Error DeleteFile "). True when all went.
bool DeleteEachFile(const std::string& folder, const std::vector<std::string>& files);
// Copies each file to the same name in the target folder, replacing a file there. True when all went.
bool CopyEachFile(const std::string& from, const std::string& to, const std::vector<std::string>& files);
// True when the target folder holds each file with the same content.
bool SameFilesIn(const std::string& from, const std::string& to, const std::vector<std::string>& files);
