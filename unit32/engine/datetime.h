#pragma once
// Date and time values for form code, refreshed at start-up and on every 500 ms tick.
#include <QDateTime>
#include <cstdint>
#include <string>

extern std::string DateText;  // the system's short date format
extern std::string TimeText;  // the system's long time format
extern QDate CurrentDate;
extern QTime CurrentTime;
extern uint16_t LocalYear, LocalMonth, LocalDay, LocalHour, LocalMinute, LocalSecond, LocalMillisecond;

void RefreshDateTime();
