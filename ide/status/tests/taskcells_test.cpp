// The rules for what is typed into the task grid's period and status cells.
#include <gtest/gtest.h>

#include "ide/status/taskcells.h"

namespace {

// " 250ms" covers the skipped blank and the ignored tail; the twenty nines exceed int64_t as well,
// so they check that accumulation stops in time.
TEST(TaskCells, PeriodsAreAtLeastOneAndMultiplesOfTenAboveTen) {
  const struct {
    const char* typed;
    int32_t period;
  } cases[] = {
      {"0", 1},          {"-5", 1},           {"", 1},          {"abc", 1},         {"1", 1},
      {"10", 10},        {"15", 10},          {"99", 90},       {"125", 120},       {" 250ms", 250},
      {"2147483647", 2147483640}, {"99999999999999999999", 2147483640},
  };
  for (const auto& c : cases) EXPECT_EQ(PeriodFromText(c.typed), c.period) << '"' << c.typed << '"';
}

// Only the first character that is not a blank or tab decides, so "arret" runs and " sss" stops.
TEST(TaskCells, EmptyAndTextsBeginningWithSStopAnythingElseRuns) {
  for (const char* stop : {"s", "S", "stop", "STOP", "", "   ", " sss"}) EXPECT_EQ(StatusFromText(stop), "Stop") << stop;
  for (const char* run : {"run", "Run", "x", "1", " go", "arret"}) EXPECT_EQ(StatusFromText(run), "Run") << run;
}

}  // namespace
