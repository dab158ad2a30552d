#pragma once
// Writing a document as RTF that ReadRtf reads back: paragraphs with their alignment, character
// formatting, a font table and a colour table. Characters outside Windows-1252 are written as \uN with
// a '?' fallback.
#include <string>

class QTextDocument;

std::string WriteRtf(const QTextDocument& document);
