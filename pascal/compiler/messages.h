// The compiler's message table: 69 numbered French texts, translated once through the dictionary,
// and the few texts the compiler adds for the errors it reports beyond that table.
#pragma once

#include <string>

inline constexpr int ErrorMessageCount = 69;

// Texts added beyond the numbered table (French keys of the dictionary).
enum class ExtraMessage {
  UnclosedString,    // a string literal not closed before the end of its line
  NameTooLong,       // a name that would not fit a fix-up record (254 bytes at most)
  TooManyParams,     // a routine heading with more than 99 parameters
  DamagedUnit,       // a used unit file that cannot be read
  OrderingNotAllowed,  // "<", "<=", ">" or ">=" between strings or Booleans
  AsmUnavailable,      // an ASM block where no assembler is built in
  UnheldCharacter,     // a character of a UTF-8 source that Windows-1252 cannot hold, followed by it
  RecordInitialValue,  // after a record type's name: an initial value for a record that stands for no simple type
  NameCharacter,       // a letter no name may hold (names are ASCII letters, digits and "_"), followed by it
};
inline constexpr int ExtraMessageCount = int(ExtraMessage::NameCharacter) + 1;

// The text of message n (0..68), translated when LoadTranslatedErrors has run.
const std::string& ErrorMessage(int n);
const std::string& ErrorMessage(ExtraMessage m);

// Replaces every text by its translation in the current language (run once after the dictionary loaded).
void LoadTranslatedErrors();
