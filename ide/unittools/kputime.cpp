#include "ide/unittools/kputime.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>

std::string KpuTimeText(double stamp) {
  // Day -693593 is 1 January of year 1, day 2958465 is 31 December 9999.
  if (!std::isfinite(stamp) || stamp < -693593.0 || stamp >= 2958466.0) return "?????";
  double day = std::floor(stamp);
  // The stamp is a wall-clock time already: no time zone takes part.
  int milliseconds = std::min(static_cast<int>(std::lround((stamp - day) * 86400000.0)), 86399999);
  QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
  QTime time = QTime::fromMSecsSinceStartOfDay(milliseconds);
  return (date.toString(QStringLiteral("dd/MM/yyyy")) + ' ' + time.toString(QStringLiteral("hh:mm:ss"))).toStdString();
}
