/*
 * Reads an embedded resource whole; an empty name or a failed open gives nullopt, an empty
 * resource an empty array.
 */
#include "unit32/engine/resources.h"

#include <QFile>

std::optional<QByteArray> ProgramResource(const char* folder, const std::string& name) {
  if (name.empty()) return std::nullopt;
  QFile file(QStringLiteral(":/%1/%2").arg(QLatin1String(folder), QString::fromStdString(name).toUpper()));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}
