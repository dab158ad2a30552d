#pragma once
// The print-out of the slave table through the tools' print layer: a header on every page, a head
// row in bold at x 200, each module row in two lines at x 250, every line broken where it would pass the
// page's right edge.
#include <QString>
#include <array>

#include "tools/profiset/slavesheet.h"

// The column titles as the grid shows them (translated), index = column.
using SlaveTitles = std::array<QString, SlaveColumns>;

// Queues the print-out of the rows whose station cell is not empty; linesPerPage counts the printed
// lines before a new page.
void QueueSlaveTablePrint(const SlaveSheet& sheet, const SlaveTitles& titles, const QString& pageTitle,
                          int linesPerPage);
