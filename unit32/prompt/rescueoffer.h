#pragma once
// The question at the opening of a file that has work rescued at a session's end (rescuedwork.h).
#include <functional>
#include <string>

// For each rescue kept for the file, the newest first, the engineer is told that the unsaved work of an
// ended session is kept there, and, when the file was saved after the rescue was written, that the rescue
// taken and saved replaces that later work; then asked what becomes of it: Yes takes it -- show puts the
// content of the rescue (its path) in the editor as the file's unsaved work, and the rescue goes once the
// file is saved; one that show cannot read stays kept, not taken --; No deletes it and asks about the next
// one; Cancel, the box's close box or Escape keep it, and every other one, for the next opening. True when
// one was taken and shown; nothing is asked once the session has ended.
bool OfferRescuedWork(const std::string& file, const std::function<bool(const std::string& rescue)>& show);
