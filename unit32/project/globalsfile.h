#pragma once
// The one writer of the project's global-variable unit MVarglob.pas (any letter case on disk): the
// variable dialogs insert declarations just above the unit's main BEGIN, the grafcet generator declares
// its step arrays, the drivers their status globals, and the source editors of the environment and of
// the configuration tools save the whole file. Every insertion is compiled at once into the unit file;
// one that does not compile is undone, leaving the source as it was and the unit file untouched.
// Sources are replaced whole, every line ending CR LF (files with LF ends read as well). Each writes and
// compiles under the globals' lock (GlobalsWriteLock), so writers in other programs never work on a
// file another is changing, and an undo never puts back a file over someone else's change.
// The file is read as the program window reads a source: valid UTF-8 as UTF-8, anything else as
// Windows-1252. Callers give and take its text in UTF-8; each write keeps the encoding of the file it
// replaces (a new file is UTF-8), so every writer's lines stand in one encoding. A character that a
// Windows-1252 file cannot hold is refused, the file left as it was.
#include <optional>
#include <string>
#include <vector>

// Why the global-variable unit was not written or did not compile: the text to show, and the 1-based
// line and column of MVarglob.pas where the fault lies (0 when it lies nowhere in the file).
struct GlobalsError {
  std::string text;
  int line = 0;
  int column = 0;
};

// Compiles MVarglob.pas, the one compile of it that every road goes through. On success the unit file is
// replaced, this program's view follows it (ReloadGlobalsView) and the programs it leaves stale are
// named (TellStaleProgramsSoon, staleglobals.h); on failure the previous unit file stays as it was.
bool CompileGlobalsUnit(GlobalsError& error);

// The text of MVarglob.pas in UTF-8, whatever its encoding; false when it cannot be read.
bool ReadGlobalsSource(std::string& text);
// The text of a copy of the unit (its rescued work) in UTF-8, read as the source is.
bool ReadGlobalsText(const std::string& path, std::string& text);

// The two parts of the unit as the source editors write it: "UNIT", "Interface", "VAR", the declaration
// lines, "BEGIN", the initialisation lines, "END.", one item a line.
struct GlobalsText {
  std::vector<std::string> Declarations;
  std::vector<std::string> Initialisation;
};
// The first three lines are dropped; the lines up to one that is exactly "BEGIN" are declarations
// (without that line, the file's last line is not taken); the lines after it up to "END." or the end are
// the initialisation.
GlobalsText ParseGlobals(const std::string& content);

// This program's own view of the compiled globals follows the unit file: its loader, when it holds
// MVARGLOB, takes it again (LoadGlobalsView, pascal/link/globalsview.h: the values placed only while no
// run-time holds the globals) and the pick lists are refilled, so watch windows, live views and lists
// know new names at once. The environment (GlobalsViewHeld) takes the unit also when it held none yet.
void ReloadGlobalsView();

// Set by the environment, whose loader keeps a view of the compiled globals for its watch windows; the
// other programs write and compile the unit without ever placing it in the shared image.
extern bool GlobalsViewHeld;

// The global-variable source editor's save: the previous file kept as MVarglob.Bak, then the file
// written whole as "UNIT", "Interface", "VAR", the declaration lines, "BEGIN", the initialisation lines
// given (rescued work taken), else those the file holds (the tools' editor writes them; ParseGlobals),
// "END.". When every line
// is blank the source and its unit file are removed instead, once the copy is kept, and false is
// returned (the project has no global-variable unit until one is written again); false with the reason
// in error when a file cannot be written ("Error OpenFile " and its name), or when a character cannot
// be written in the file's encoding (nothing written; its place in the file given, and its line named
// in the text as the editors show it: without the header, the initialisation's lines counted apart).
// Not compiled here.
bool WriteGlobalsSource(const std::vector<std::string>& declarations, GlobalsError& error,
                        const std::optional<std::vector<std::string>>& initialisation = std::nullopt);

// The configuration tools' global-variable editor's save, as WriteGlobalsSource with the lines of the
// initialisation part between "BEGIN" and "END.", the previous file kept as MVARGLOB.Bak. Written;
// Removed when every declaration line is blank; Failed when the source could not be written or, for a
// removal, its copy; Refused, with the place in refusal, when a character cannot be written in the
// file's encoding (nothing written). failed names each file that could not be written, the copy's also
// when the source was written all the same.
enum class GlobalsSaved { Written, Removed, Failed, Refused };
GlobalsSaved WriteGlobalsParts(const std::vector<std::string>& declarations,
                               const std::vector<std::string>& initialisation, std::vector<std::string>& failed,
                               GlobalsError& refusal);

// An editor's text when the session ends without a save: the file WriteGlobalsSource would write (with
// the given initialisation part, else the file's own) is kept as the rescued work of MVarglob.pas
// (rescuedwork.h), in UTF-8 when the source's encoding cannot hold it, and the source stays as it is.
bool RescueGlobals(const std::vector<std::string>& declarations,
                   const std::optional<std::vector<std::string>>& initialisation = std::nullopt);

// <ProjectFolder>/MVarglob.pas, or the existing file of that name in another letter case.
std::string GlobalsSourcePath();

// A letter or "_", then letters, digits and "_" (ASCII).
bool IsIdentifier(const std::string& name);

// The lines of a numbered series of count variables declared like line: the name (before the first
// ":", blanks and tabs trimmed) gives its leading letters and, from the first other character, a start
// number (0 when that rest is no number); each line is letters + number + the text from the ":" on.
// MOT5 gives MOT5, MOT6, MOT7; LAMPE gives LAMPE0 to LAMPE2. A count below 2 or a line without ":"
// gives the line itself.
std::vector<std::string> NumberedDeclarations(const std::string& line, int count);

// Inserts the declaration line (InsertNumberedDeclarations: its numbered series) ahead of the line of
// the unit's main BEGIN, after a copy of the file to MVarglob.Bak; without a source, the file is
// created as "UNIT", "Interface", "VAR", the lines, "BEGIN", "END.". Then compiles it. On success the
// unit file is written, MVARGLOB is reloaded keeping the running values (new variables take their
// initial values), the run-time is told of the saved file, the pick lists are refilled and
// GlobalsRewritten is raised. False with the reason in error: a declared name that is no identifier or
// a character the file's encoding cannot hold (nothing written), or the compiler's text (the source put
// back as it was, or removed when it is new).
bool InsertGlobalDeclaration(const std::string& line, std::string& error);
bool InsertNumberedDeclarations(const std::string& line, int count, std::string& error);

// Declares name (upper-cased) as Array[0..upperBound] Of typeName (the grafcet step arrays, the
// drivers' status arrays), replacing a declaration of that array with another bound, ahead of the
// first BEGIN or IMPLEMENTATION line. Unchanged when it is declared so already, compared without
// regard to case and blanks (nothing written, nothing compiled); Failed, with the reason in error and
// the source put back, when it does not compile or cannot be written.
enum class GlobalDeclareResult { Unchanged, Declared, Failed };
GlobalDeclareResult DeclareGlobalArray(const std::string& name, int upperBound, const std::string& typeName,
                                       std::string& error);

// The drivers' globals: a count below 2 declares a plain variable "NAME : typeName;" (replacing a
// declaration of that name with another type), 2 or more "NAME : ARRAY[0..count] OF typeName;" as
// DeclareGlobalArray does.
GlobalDeclareResult DeclareGlobalVariable(const std::string& name, int count, const std::string& typeName,
                                          std::string& error);

