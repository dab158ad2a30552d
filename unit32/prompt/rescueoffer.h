#pragma once
// The question at the opening of a file that has work rescued at a session's end (rescuedwork.h).
#include <string>

// For each rescue kept for the file, the newest first, the engineer is told that the unsaved work of an
// ended session is kept there and asked what becomes of it: Yes takes it -- its path is returned, the
// editor shows its content as the file's unsaved work, and the rescue goes once the file is saved; No
// deletes it and asks about the next one; Cancel, the box's close box or Escape keep it, and every other
// one, for the next opening. "" when none was taken; nothing is asked once the session has ended.
std::string OfferRescuedWork(const std::string& file);
