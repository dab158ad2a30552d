#pragma once
// Work rescued at a session's end (SIGTERM, SIGINT, SIGHUP): what an editor or a tool has not saved goes
// to a file of its own beside the file it stands for, with the bytes that file would have: the file's
// name as on disk with ".Rec" after it (Motor.Lad.Rec, MVarglob.pas.Rec, Serlink.Cfg.Rec), which follows
// the file's name when the project tree renames or copies it. No save, backup or autosave writes there, so
// the work stays until the engineer has seen it (the question at the file's opening, rescueoffer.h). A
// rescue never replaces another one kept for the file: it goes to Motor.Lad.2.Rec, Motor.Lad.3.Rec ...
// unless a kept one holds the very same bytes, or the editor of the file took a kept one, whose work it
// holds and goes on with: that one takes the new work. Qt-free.
#include <string>
#include <string_view>
#include <vector>

// Keeps bytes as rescued work of the file (any letter case on disk). False when nothing could be written.
bool KeepRescuedWork(const std::string& file, std::string_view bytes);

// The rescues kept for the file, whatever their letter case, the newest first.
std::vector<std::string> RescuedWorkOf(const std::string& file);

// The editor of the file shows the rescue's work as its own unsaved work: the rescue goes once the file is
// saved (RescuedWorkSaved), and a session's end before that writes over it. An empty rescue forgets the
// one taken.
void TakeRescuedWork(const std::string& file, const std::string& rescue);

// Every save of the file calls it once written: the rescue taken into the file's editor is deleted.
void RescuedWorkSaved(const std::string& file);
