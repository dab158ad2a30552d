#pragma once
// Tesker's printout of the request table through the tools' print layer: a page header with the title
// and page number, then one line per row whose Adresse is set, each field as "title:text".
#include <string>

#include "tools/tesker/teskerconfig.h"

// Queues the rows 1 to 255 of grid (rows beyond it read as empty; the column titles as shown in titles)
// and, for PrintOmronRequests, prints the queue.
void QueueOmronRequests(const OmronGrid& grid, const std::string (&titles)[6]);
void PrintOmronRequests(const OmronGrid& grid, const std::string (&titles)[6]);
