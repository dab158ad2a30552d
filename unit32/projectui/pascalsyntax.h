#pragma once
// The Pascal colouring of printed text files, in the source editor's colours: reserved words bold in
// dark blue, comments ({ }, (* *) and //) italic in navy, compiler directives ({$ }) olive, strings
// and characters purple, numbers teal, the rest black.
#include <QColor>
#include <QString>
#include <vector>

struct SyntaxRun {
  int Start = 0, Length = 0;
  QColor Colour;
  bool Bold = false, Italic = false;
};

// What a line ends inside, and so the next one starts in.
enum class PascalState { Code, BraceComment, ParenComment, Directive };

// The runs of one line, covering it whole; state goes in as the line starts and comes out as it ends.
std::vector<SyntaxRun> PascalSyntaxRuns(const QString& line, PascalState& state);
