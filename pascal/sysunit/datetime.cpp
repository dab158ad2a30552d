/*
 * Converts between calendar fields, text and the day count with its time fraction. Dates go
 * through whole days since 1970 and times through whole milliseconds. The parsers run a Scanner
 * over the text and hand the fields to the two encoders, which check the ranges; the formatter
 * decodes the value once, then walks the format and calls itself for composite specifiers. Nothing
 * is kept between calls, but the local clock supplies a missing or shortened year.
 */
#include "pascal/sysunit/datetime.h"

#include <cctype>
#include <cmath>
#include <ctime>

namespace {

constexpr long long DaysTo1970 = 25569;  // from 30 December 1899
constexpr long long MsecsPerDay = 86400000;

const char* const shortDayNames[] = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
const char* const longDayNames[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
// The last name is split into two literals because a hex escape takes in every hex digit that
// follows, and the c would join E9.
const char* const shortMonthNames[] = {"janv.", "f\xE9vr.", "mars", "avr.", "mai", "juin",
                                       "juil.", "ao\xFBt", "sept.", "oct.", "nov.", "d\xE9" "c."};
const char* const longMonthNames[] = {"janvier", "f\xE9vrier", "mars",    "avril",    "mai",     "juin",
                                      "juillet", "ao\xFBt",    "septembre", "octobre", "novembre", "d\xE9" "cembre"};
constexpr const char* ShortDateFormat = "dd/mm/yyyy";
constexpr const char* LongDateFormat = "dddd d mmmm yyyy";
constexpr const char* ShortTimeFormat = "hh:nn";
constexpr const char* LongTimeFormat = "hh:nn:ss";
constexpr char DateSeparator = '/';
constexpr char TimeSeparator = ':';

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar, and back.
long long daysFromCivil(long long y, int m, int d) {
  // Years are counted from March, so the leap day comes last and January and February belong to
  // the year before. 1 January 1970 becomes year 1969: era 4, year 369 of the era, day 306, and 4
  // * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateParts civilFromDays(long long z) {
  z += 719468;
  // The subtraction makes the division round down for days before the origin, where it would
  // otherwise round toward zero.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  int d = int(doy - (153 * mp + 2) / 5 + 1);
  int m = int(mp < 10 ? mp + 3 : mp - 9);
  return {int(yoe + era * 400 + (m <= 2)), m, d};
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

std::string twoDigits(int v) { return {char('0' + v / 10 % 10), char('0' + v % 10)}; }

bool startsWithNoCase(std::string_view s, size_t at, std::string_view word) {
  // Needs at <= s.size(), or the unsigned subtraction wraps, and word in lower case, since only
  // the text is folded.
  if (s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return true;
}

bool hasAmPm(std::string_view f) {
  for (size_t i = 0; i < f.size(); ++i)
    if (startsWithNoCase(f, i, "am/pm") || startsWithNoCase(f, i, "a/p") || startsWithNoCase(f, i, "ampm"))
      return true;
  return false;
}

// A text cursor for the parsers.
struct Scanner {
  std::string_view s;
  size_t i = 0;
  void blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Stops after maxDigits and leaves further digits unread for the next take or atEnd to reject:
  // 12345 gives 1234 with the 5 left over.
  bool number(int& v, int maxDigits = 4) {
    size_t start = i;
    v = 0;
    while (i < s.size() && i - start < size_t(maxDigits) && std::isdigit(static_cast<unsigned char>(s[i])))
      v = v * 10 + (s[i++] - '0');
    return i > start;
  }
  bool take(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  bool atEnd() { return i == s.size(); }
};

bool scanDate(Scanner& sc, long double& value) {
  int d, m, y;
  sc.blanks();
  if (!sc.number(d) || !sc.take(DateSeparator) || !sc.number(m)) return false;
  size_t digitsStart = 0;
  if (sc.take(DateSeparator)) {
    digitsStart = sc.i;
    if (!sc.number(y)) return false;
  } else {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    y = tm.tm_year + 1900;
  }
  // A year of one or two digits goes into the hundred years that start 50 years before the current
  // one. If that is 2024, the window opens at 1974: 80 becomes 1980, while 30 first gives 1930,
  // too early, and moves to 2030. Longer years are taken as written.
  if (digitsStart && sc.i - digitsStart <= 2) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    int century = tm.tm_year + 1900 - 50;
    y += century / 100 * 100;
    if (y < century) y += 100;
  }
  return EncodeDateValue(y, m, d, value);
}

bool scanTime(Scanner& sc, long double& value) {
  int h, n, s = 0, z = 0;
  sc.blanks();
  if (!sc.number(h, 2) || !sc.take(TimeSeparator) || !sc.number(n, 2)) return false;
  if (sc.take(TimeSeparator)) {
    if (!sc.number(s, 2)) return false;
    // The digits are a count of milliseconds, not a decimal fraction: .5 means 5 ms.
    if (sc.take('.') && !sc.number(z, 3)) return false;
  }
  sc.blanks();
  if (startsWithNoCase(sc.s, sc.i, "am") || startsWithNoCase(sc.s, sc.i, "pm")) {
    bool pm = std::tolower(static_cast<unsigned char>(sc.s[sc.i])) == 'p';
    if (h < 1 || h > 12) return false;
    // 12 wraps to 0 first, so 12 am is hour 0 and 12 pm is hour 12.
    h = h % 12 + (pm ? 12 : 0);
    sc.i += 2;
  }
  return EncodeTimeValue(h, n, s, z, value);
}

}  // namespace

bool EncodeDateValue(int year, int month, int day, long double& value) {
  // The month is checked before daysInMonth uses it as an array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return false;
  value = daysFromCivil(year, month, day) + DaysTo1970;
  return true;
}

bool EncodeTimeValue(int hour, int minute, int second, int msec, long double& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // Sums whole milliseconds and divides once; the sum is at most 86399999, so the fraction stays
  // below 1. 06:00 gives 21600000 / 86400000 = 0.25.
  value = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
  value /= MsecsPerDay;
  return true;
}

DateParts DecodeDateValue(long double value) { return civilFromDays((long long)truncl(value) - DaysTo1970); }

TimeParts DecodeTimeValue(long double value) {
  // The sign belongs to the day alone: -1.25 is 29 December 1899 at 06:00. Rounding can reach a
  // full day, which is held at 23:59:59.999 because the date is decoded separately and would not
  // move on.
  long long ms = llroundl(fabsl(value - truncl(value)) * MsecsPerDay);
  if (ms >= MsecsPerDay) ms = MsecsPerDay - 1;
  return {int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000)};
}

int DayOfWeekValue(long double value) {
  long long n = (long long)truncl(value);  // day 0, 30 December 1899, was a Saturday
  // Adding 7 lifts a negative remainder: day -8 leaves -2, which becomes 5 and returns 6, Friday.
  return int(((n + 6) % 7 + 7) % 7) + 1;
}

long double NowValue() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  long double date = 0, time = 0;
  EncodeDateValue(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date);
  // A leap second, 60, is lowered to 59; the encoder would refuse it and leave the time at 0,
  // midnight.
  EncodeTimeValue(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, int(ts.tv_nsec / 1000000), time);
  return date + time;
}

std::string FormatDateTimeText(std::string_view f, long double value) {
  DateParts d = DecodeDateValue(value);
  TimeParts t = DecodeTimeValue(value);
  bool twelveHour = hasAmPm(f);
  std::string out;
  char lastToken = 0;
  size_t i = 0;
  auto run = [&](char u, size_t max) {
    size_t n = 0;
    while (i + n < f.size() && n < max && std::toupper(static_cast<unsigned char>(f[i + n])) == u) ++n;
    return n;
  };
  while (i < f.size()) {
    char c = f[i];
    char u = char(std::toupper(static_cast<unsigned char>(c)));
    if (u >= 'A' && u <= 'Z') {
      // Only letters update lastToken, so the colon in hh:mm does not break the link and mm is
      // read as minutes. It then holds N, so a later m is a month again.
      if (u == 'M' && lastToken == 'H') u = 'N';
      lastToken = u;
    }
    if (c == '"' || c == '\'') {
      size_t end = f.find(c, i + 1);
      if (end == std::string_view::npos) end = f.size();
      out.append(f.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (startsWithNoCase(f, i, "am/pm")) {
      bool upper = std::isupper(static_cast<unsigned char>(c));
      out += t.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
      i += 5;
    } else if (startsWithNoCase(f, i, "a/p")) {
      bool upper = std::isupper(static_cast<unsigned char>(c));
      out += t.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
      i += 3;
    } else if (startsWithNoCase(f, i, "ampm")) {
      out += t.hour < 12 ? "AM" : "PM";
      i += 4;
    } else if (u == 'C') {
      // Midnight shows the date alone. The recursion here and under d and t goes one level deep,
      // because the fixed formats hold no composite specifiers.
      out += FormatDateTimeText(ShortDateFormat, value);
      if (t.hour || t.minute || t.second || t.msec) out += " " + FormatDateTimeText(LongTimeFormat, value);
      ++i;
    } else if (u == 'D') {
      size_t n = run('D', 6);
      int dow = DayOfWeekValue(value) - 1;
      if (n == 1) out += std::to_string(d.day);
      if (n == 2) out += twoDigits(d.day);
      if (n == 3) out += shortDayNames[dow];
      if (n == 4) out += longDayNames[dow];
      if (n == 5) out += FormatDateTimeText(ShortDateFormat, value);
      if (n == 6) out += FormatDateTimeText(LongDateFormat, value);
      i += n;
    } else if (u == 'M') {
      size_t n = run('M', 4);
      if (n == 1) out += std::to_string(d.month);
      if (n == 2) out += twoDigits(d.month);
      if (n == 3) out += shortMonthNames[d.month - 1];
      if (n == 4) out += longMonthNames[d.month - 1];
      i += n;
    } else if (u == 'Y') {
      size_t n = run('Y', 4);
      out += n <= 2 ? twoDigits(d.year % 100) : std::to_string(d.year);
      i += n;
    } else if (u == 'H' || u == 'N' || u == 'S') {
      // An "m" right after an hour is the minute: it was turned into 'N' above.
      char letter = char(std::toupper(static_cast<unsigned char>(c)));
      // Counts the letter as written: looking for N over mm would find none, and i would stop
      // advancing.
      size_t n = run(letter, 2);
      int v = u == 'H' ? t.hour : u == 'N' ? t.minute : t.second;
      if (u == 'H' && twelveHour) v = v % 12 == 0 ? 12 : v % 12;
      out += n == 1 ? std::to_string(v) : twoDigits(v);
      i += n;
    } else if (u == 'Z') {
      size_t n = run('Z', 3);
      if (n == 3) out += char('0' + t.msec / 100);
      out += n == 3 ? twoDigits(t.msec % 100) : std::to_string(t.msec);
      i += n;
    } else if (u == 'T') {
      size_t n = run('T', 2);
      out += FormatDateTimeText(n == 1 ? ShortTimeFormat : LongTimeFormat, value);
      i += n;
    } else if (c == '/') {
      out += DateSeparator;
      ++i;
    } else if (c == ':') {
      out += TimeSeparator;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool ParseDateTimeText(std::string_view text, long double& value) {
  Scanner sc{text};
  long double date = 0, time = 0;
  if (scanDate(sc, date)) {
    sc.blanks();
    if (!sc.atEnd() && !scanTime(sc, time)) return false;
  } else {
    // The failed date scan has already moved the cursor: 12:30 is read as day 12 before the slash
    // is missed, so the time scan starts afresh.
    sc = Scanner{text};
    if (!scanTime(sc, time)) return false;
  }
  sc.blanks();
  if (!sc.atEnd()) return false;
  // Before day 0 the time is subtracted, as the decoders expect: day -1 at 06:00 becomes -1.25.
  value = date < 0 ? date - time : date + time;
  return true;
}

bool ParseTimeText(std::string_view text, long double& value) {
  Scanner sc{text};
  // value is already written when trailing text makes the result false, so it counts only on true.
  if (!scanTime(sc, value)) return false;
  sc.blanks();
  return sc.atEnd();
}
