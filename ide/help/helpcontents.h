#pragma once
// The help folder's table of contents: every sub-folder is a chapter (except those named images, in
// any case), listed with its pages (*.htm and *.html) one level below and its sub-chapters after them.
// Top-level chapters are titled and ordered by their lower-case names; sub-chapters keep their case.
// Symbolic links to folders are not followed.
#include <string>
#include <vector>

struct HelpContents {
  // Entry i: its outline line (level as tabs, then the title) and its location (the chapter's folder
  // or the page's file).
  std::vector<std::u16string> lines;
  std::vector<std::string> locations;
};

// A missing folder gives empty contents.
HelpContents BuildHelpContents(const std::string& helpFolder);

// A title: the name cut before its first dot, every "_" a blank.
std::u16string HelpTitle(const std::string& name);

// The first entry whose upper-cased line contains the search text, its "_" read as blanks, in any case;
// -1 when none does or the text is empty.
int FindHelpEntry(const HelpContents& contents, const std::u16string& text);
