#pragma once
// The printed station table: its pages queued on the tools' print queue.
#include "tools/stavio/stationtable.h"

// Empties the queue and queues the table: a header on every page, then one line per row whose I/O
// cell is set ("<station>: <I/O>=<bytes>Bytes <variables>     <comment>", broken where it would pass the
// page's right edge), a new page past the page's line count less 5.
void QueueStationTable(const StationTable& table);
