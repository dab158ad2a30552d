#include "unit32/engine/datetime.h"

#include <QLocale>

#include "platform/codepage.h"

std::string DateText;
std::string TimeText;
QDate CurrentDate;
QTime CurrentTime;
uint16_t LocalYear, LocalMonth, LocalDay, LocalHour, LocalMinute, LocalSecond, LocalMillisecond;

void RefreshDateTime() {
  QDateTime now = QDateTime::currentDateTime();
  CurrentDate = now.date();
  CurrentTime = now.time();
  QLocale locale;
  DateText = platform::utf8ToAnsi(locale.toString(CurrentDate, QLocale::ShortFormat).toStdString());
  TimeText = platform::utf8ToAnsi(locale.toString(CurrentTime, QLocale::LongFormat).toStdString());
  LocalYear = uint16_t(CurrentDate.year());
  LocalMonth = uint16_t(CurrentDate.month());
  LocalDay = uint16_t(CurrentDate.day());
  LocalHour = uint16_t(CurrentTime.hour());
  LocalMinute = uint16_t(CurrentTime.minute());
  LocalSecond = uint16_t(CurrentTime.second());
  LocalMillisecond = uint16_t(CurrentTime.msec());
}
