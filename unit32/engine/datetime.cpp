#include "unit32/engine/datetime.h"

#include <QLocale>

#include "platform/codepage.h"

std::string DateText;
std::string TimeText;
QDate CurrentDate;
QTime CurrentTime;
uint16_t LocalYear, LocalMonth, LocalDay, LocalHour, LocalMinute, LocalSecond, LocalMillisecond;

namespace {

// The locale's long time format without its time zone ("t"), which a time of day shown alone does not
// carry; quoted text is kept as it is.
QString LongTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u't') kept += c;
  }
  return kept.trimmed();
}

}  // namespace

void RefreshDateTime() {
  QDateTime now = QDateTime::currentDateTime();
  CurrentDate = now.date();
  CurrentTime = now.time();
  QLocale locale;
  DateText = platform::utf8ToAnsi(locale.toString(CurrentDate, QLocale::ShortFormat).toStdString());
  TimeText = platform::utf8ToAnsi(locale.toString(CurrentTime, LongTimeFormat(locale)).toStdString());
  LocalYear = uint16_t(CurrentDate.year());
  LocalMonth = uint16_t(CurrentDate.month());
  LocalDay = uint16_t(CurrentDate.day());
  LocalHour = uint16_t(CurrentTime.hour());
  LocalMinute = uint16_t(CurrentTime.minute());
  LocalSecond = uint16_t(CurrentTime.second());
  LocalMillisecond = uint16_t(CurrentTime.msec());
}
