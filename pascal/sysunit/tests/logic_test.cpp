// The text, date and sun computations behind the built-ins.
#include <gtest/gtest.h>

#include <cmath>

#include "pascal/sysunit/datetime.h"
#include "pascal/sysunit/numtext.h"
#include "pascal/sysunit/sunevents.h"

TEST(NumberText, GeneralFormatWithFifteenDigits) {
  struct Case {
    long double value;
    const char* text;
  };
  // Fifteen digits is the limit of the plain form: 123456789012345 is written out, while 1E15
  // needs sixteen and takes an exponent. Small values stay plain at 0.0001 and have an exponent at
  // 1.5E-7.
  for (Case c : {Case{0, "0"}, {1.5L, "1.5"}, {-2.25L, "-2.25"}, {100, "100"}, {123456789012345.0L, "123456789012345"},
                 {1e15L, "1E15"}, {1e20L, "1E20"}, {1.5e-7L, "1.5E-7"}, {0.0001L, "0.0001"},
                 {1.0L / 3, "0.333333333333333"}, {2.0L / 3, "0.666666666666667"}, {-HUGE_VALL, "-INF"}})
    EXPECT_EQ(FormatGeneral(c.value), c.text);
}

TEST(NumberText, IntegersAsPascalReadsThem) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Hexadecimal text may fill all 32 bits, so $FFFFFFFF is -1, but decimal text must lie in the
  // signed range: 2147483648 is refused.
  for (Case c : {Case{"42", true, 42}, {" -17", true, -17}, {"$FF", true, 255}, {"0x10", true, 16},
                 {"$FFFFFFFF", true, -1}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
                 {"12a", false, 0}, {"", false, 0}, {"-", false, 0}}) {
    int32_t v = 0;
    EXPECT_EQ(ParseInteger(c.text, v), c.ok) << c.text;
    // The value is compared only after a success; nothing is asked of v when the text is refused.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(DateTimeText, FormatsWithTheSystemSpecifiers) {
  long double t = 0;
  ASSERT_TRUE(EncodeDateValue(2023, 12, 25, t));
  long double time = 0;
  ASSERT_TRUE(EncodeTimeValue(14, 5, 9, 7, time));
  // A date is a whole number of days and a time a fraction of a day, so their sum is the moment.
  t += time;
  struct Case {
    const char* format;
    const char* text;
  };
  // The accented letters are single bytes. The literals are split after \xE9 because the "c" that
  // follows is a hexadecimal digit and would be taken into the escape. The specifier mm means the
  // month in dd/mm/yy but the minutes after hh.
  for (Case c : {Case{"dddd d mmmm yyyy", "lundi 25 d\xE9" "cembre 2023"}, {"ddd dd/mm/yy", "lun. 25/12/23"},
                 {"mmm", "d\xE9" "c."}, {"h:nn:ss.zzz", "14:05:09.007"}, {"hh:mm", "14:05"},
                 {"h:nn am/pm", "2:05 pm"}, {"'at' t", "at 14:05"}, {"c", "25/12/2023 14:05:09"}, {"dddddd", "lundi 25 d\xE9" "cembre 2023"}})
    EXPECT_EQ(FormatDateTimeText(c.format, t), c.text) << c.format;
  // Days count from Sunday as 1, so this Monday gives 2.
  EXPECT_EQ(DayOfWeekValue(t), 2);
  EXPECT_EQ(DayOfWeekValue(0), 7);  // 30 December 1899, a Saturday
}

TEST(DateTimeText, ParsesDatesAndTimes) {
  long double v = 0, want = 0, time = 0;
  // The day comes before the month: 1/2/2024 is 1 February. Blanks around the text are ignored.
  ASSERT_TRUE(ParseDateTimeText(" 1/2/2024 22:30 ", v));
  EncodeDateValue(2024, 2, 1, want);
  EncodeTimeValue(22, 30, 0, 0, time);
  // The tolerance of 1e-9 day is less than a tenth of a millisecond.
  EXPECT_NEAR(double(v), double(want + time), 1e-9);
  ASSERT_TRUE(ParseTimeText("10:30:15 PM", v));
  EncodeTimeValue(22, 30, 15, 0, time);
  EXPECT_NEAR(double(v), double(time), 1e-9);
  ASSERT_TRUE(ParseDateTimeText("29/02/24", v));  // two-digit years fall within 50 years of now
  DateParts d = DecodeDateValue(v);
  EXPECT_EQ(d.year, 2024);
  EXPECT_FALSE(ParseDateTimeText("29/02/2023", v));
  EXPECT_FALSE(ParseDateTimeText("12/2023/1x", v));
  EXPECT_FALSE(ParseTimeText("24:00", v));
  EXPECT_FALSE(ParseTimeText("", v));
}

TEST(Sun, NoaaEquationsGiveKnownTimes) {
  struct Case {
    int year, month, day;
    double latitude, longitude;
    double sunrise, sunset;  // UTC minutes, from published tables
  };
  // Longitudes are positive to the east. New York's sunrise at 12:16 UTC is 7:16 in local winter
  // time.
  for (Case c : {Case{2024, 6, 21, 48.8566, 2.3522, 3 * 60 + 47, 19 * 60 + 58},     // Paris
                 Case{2024, 12, 21, 40.7128, -74.0060, 12 * 60 + 16, 21 * 60 + 32}}) {  // New York
    double rise = 0, set = 0;
    ASSERT_TRUE(SunEventUtcMinutes(c.year, c.month, c.day, c.latitude, c.longitude, true, rise));
    ASSERT_TRUE(SunEventUtcMinutes(c.year, c.month, c.day, c.latitude, c.longitude, false, set));
    // Each event may be up to 3 minutes away from the table.
    EXPECT_NEAR(rise, c.sunrise, 3) << c.latitude;
    EXPECT_NEAR(set, c.sunset, 3) << c.latitude;
  }
  double m;
  EXPECT_FALSE(SunEventUtcMinutes(2024, 6, 21, 80, 15, true, m));   // polar day
  EXPECT_FALSE(SunEventUtcMinutes(2024, 12, 21, 80, 15, false, m));  // polar night
}
