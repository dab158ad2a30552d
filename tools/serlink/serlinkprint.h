#pragma once
// Serlink's printout of the request table through the tools' print layer: a page header with the title
// and page number, then one line per row whose Type is set, each field as "title:text".
#include <string>

#include "tools/serlink/modbusunit.h"

// Queues the rows 1 to 149 of grid (the column titles as shown in titles[1..7]) and prints the queue.
void QueueModbusRequests(const RequestGrid& grid, const std::string (&titles)[8]);
void PrintModbusRequests(const RequestGrid& grid, const std::string (&titles)[8]);
