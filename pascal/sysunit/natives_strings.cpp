// Conversions between numbers and texts, and the string routines.
#include <cstdio>
#include <string>

#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/numtext.h"
#include "pascal/sysunit/runerrortext.h"
#include "unit32/files/gestfile.h"

void sys_INTTOSTR(int32_t value, PStr result) { SetShort(result, std::to_string(value)); }

// Text that is no integer gives 0 without an error, so "abc" and "0" can't be told apart;
// STRTOFLOAT raises instead.
int32_t sys_STRTOINT(CPStr value) {
  int32_t v = 0;
  return ParseInteger(ShortView(value), v) ? v : 0;
}

void sys_FLOATTOSTR(Real value, PStr result) { SetShort(result, FormatGeneral(value)); }

Real sys_STRTOFLOAT(CPStr value) {
  std::string_view text = ShortView(value);
  long double v = 0;
  // ScanReal skips leading blanks itself; the loop below accepts trailing ones. "1.5 " is
  // therefore valid, while "1.5x" and an empty text raise the error.
  size_t n = ScanReal(text, v);
  while (n > 0 && n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
  if (n == 0 || n != text.size()) {
    // A plain array holds the message, so this frame owns no heap memory when RaiseRunError leaves
    // it.
    char error[RunErrorTextSize];
    NotValidText(error, sizeof error, value, "floating point value");
    RaiseRunError(error);
  }
  return v;
}

void sys_INTTOHEX(int32_t value, int32_t digits, PStr result) {
  char buf[16];
  // The bits are printed as unsigned, so -1 gives FFFFFFFF.
  int n = std::snprintf(buf, sizeof buf, "%X", uint32_t(value));
  std::string text(buf, size_t(n));
  // digits is a minimum width: 255 with 4 digits gives 00FF, 4096 with 2 stays 1000. The cap of
  // 255 is what a short string can hold.
  if (digits > n) text.insert(0, size_t(std::min(digits, 255)) - size_t(n), '0');
  SetShort(result, text);
}

void sys_COPY(CPStr str, int32_t start, int32_t count, PStr result) {
  std::string_view s = ShortView(str);
  // A start below 1 counts as 1, and one past the end gives an empty result. Copying 10 characters
  // from position 4 of "ABCDE" has from = 3 and n = 2, giving "DE".
  size_t from = start < 1 ? 0 : std::min(size_t(start - 1), s.size());
  size_t n = count < 0 ? 0 : std::min(size_t(count), s.size() - from);
  SetShort(result, std::string(s.substr(from, n)));
}

void sys_VAL(CPStr str, UnitVar<Real> target, UnitVar<int32_t> status) {
  std::string_view text = ShortView(str);
  long double v = 0;
  size_t n = ScanReal(text, v);
  int32_t code = 0;
  // The whole text must be used up, trailing blanks included: "12 " stops at n = 2, so the target
  // becomes 0 and the status 3.
  if (n == text.size() && n > 0) {
    target.set(v);
  } else {
    target.set(0);
    // The position of the first character that is not part of a number (1-based); leading blanks
    // and a sign are not bad characters.
    size_t bad = n;
    if (n == 0) {
      while (bad < text.size() && (text[bad] == ' ' || text[bad] == '\t')) ++bad;
      if (bad < text.size() && (text[bad] == '+' || text[bad] == '-')) ++bad;
    }
    // A lone "-" gives 2, an empty text 1.
    code = int32_t(bad + 1);
  }
  status.set(code);
}

// str is the text looked for and search the text looked in; an empty str gives 0.
int32_t sys_POS(CPStr str, CPStr search) {
  std::string_view needle = ShortView(str);
  if (needle.empty()) return 0;
  size_t at = ShortView(search).find(needle);
  return at == std::string_view::npos ? 0 : int32_t(at + 1);
}

void sys_DELETE(PStr str, int32_t, int32_t start, int32_t count) {
  std::string s = ShortText(str);
  // A start outside the text changes nothing; a count running past the end deletes up to the end.
  if (start < 1 || size_t(start) > s.size() || count <= 0) return;
  s.erase(size_t(start - 1), size_t(count));
  SetShort(str, s);
}

void sys_INSERT(CPStr subStr, PStr str, int32_t maxLength, int32_t position) {
  std::string s = ShortText(str);
  // Positions past the end append.
  size_t at = position < 1 ? 0 : std::min(size_t(position - 1), s.size());
  s.insert(at, ShortView(subStr));
  SetShort(str, s, maxLength < 0 ? 0 : size_t(maxLength));
}

int32_t sys_LENGTH(CPStr str, int32_t) { return str[0]; }

void sys_CHR(int32_t value, PStr result) {
  result[0] = 1;
  result[1] = uint8_t(value);
}

// The length is tested first, so an empty string gives 0 whatever byte follows it.
int32_t sys_ORD(CPStr test) { return test[0] ? test[1] : 0; }

void sys_CLEARBLANK(CPStr str, PStr result) { SetShort(result, TrimBlanks(ShortView(str))); }

// Only the 26 unaccented letters change; accented characters stay as they are.
void sys_UPCASES(CPStr str, PStr result) {
  std::string s = ShortText(str);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  SetShort(result, s);
}

void sys_LOCASES(CPStr str, PStr result) {
  std::string s = ShortText(str);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  SetShort(result, s);
}
