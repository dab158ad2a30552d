#pragma once
// Reading RTF text into a document: paragraphs with their alignment, and character formatting (bold,
// italic, underline, strike-out, font family and size by the font table, colour by the colour table).
// \'hh bytes are Windows-1252, \uN characters skip the \ucN fallback characters that follow them.
// Destinations that hold no text (pictures, style sheets, document information, \* groups) are skipped.
#include <string_view>

class QTextDocument;

// True when the text starts with "{\rtf"; the document then holds what it reads, and it is left alone
// otherwise.
bool ReadRtf(std::string_view rtf, QTextDocument& document);
