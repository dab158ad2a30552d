#pragma once
// The printout of a fieldbus tool's request table through the print queue: a page header with the
// title and page number, then one line per row, each field as "title:text", four blanks after the first
// field and one between the others, cut to 255 characters, in Courier New 10 from x 200 and broken into
// lines that stay on the page; a new page past the layer's line count for Arial 10 less 5.
#include <string>
#include <vector>

// Queues the rows (Windows-1252 cell texts, as many as titles) under the French title (UTF-8), shown
// in the user's language; printing is the caller's.
void QueueFieldLines(const std::string& title, const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows);
