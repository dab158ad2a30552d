#pragma once
// The names the project tree shows and hands to the file layer. A node names every file of its folder
// whose name, cut before its first dot, is the node's text (any letter case); the file layer reads a
// name as a mask ("NAME.*") and takes `*` and `?` as wildcards and `\`, `/` and `:` as separators, so
// only names free of those characters can stand for their files literally.
#include <string>

// No wildcard, no separator, not empty.
bool IsPlainFileName(const std::string& name);
// A name a unit can take: an identifier of the Pascal dialect (a letter or "_", then letters, digits
// and "_") that is no keyword.
bool IsUnitIdentifier(const std::string& name);
// "<folder>/<name>.*": every file of the name, any extension; empty when the name is not plain.
std::string NameMask(const std::string& folder, const std::string& name);
// The chosen file's folder and its file-name part cut before the first dot: "/a.b/x.y.pas" gives
// "/a.b" and "x". False when the name part is not plain.
bool SplitImportPath(const std::string& path, std::string& folder, std::string& name);
