#pragma once
// Host Link frames of the tester: "@", the two-digit unit, the command (header code and data), the
// check sequence (exclusive-or of every byte from "@" on, two upper-case hex digits), "*" and CR; and the
// reading of an answer, which checks its length, its form, its check sequence and that it comes from
// the unit and for the header of the frame sent before it looks at the end code and data. Qt-free.
#include <string>

std::string HostLinkFcs(const std::string& bytes);
// Texts of one to three characters padded on the left with zeros to four; others unchanged.
std::string PadNumber(const std::string& text);
std::string HostLinkFrame(const std::string& unit, const std::string& command);

// The outcome text (French) of an end code: "00" "Commande OK" ... any other "Autres".
const char16_t* EndCodeText(const std::string& endCode);
// The text of an answer that cannot be read: its check sequence is wrong, or it is too short or garbled.
const char16_t* BadAnswerText();

struct HostLinkAnswer {
  const char16_t* outcome = nullptr;  // French text
  bool error = false;                 // counts as an error
  bool hasValue = false;              // a word or the flags were read
  bool preset = false;                // the value is a timer/counter preset
  long value = 0;
};
// answer ends with CR; frame is the frame it answers. A "TS" answer is good when it echoes the text sent.
HostLinkAnswer ReadHostLinkAnswer(const std::string& answer, const std::string& frame);
