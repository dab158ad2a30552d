#pragma once
// The editor's Pascal colouring: the Pascal lexer, which also knows the dialect's words StartDPM,
// EndDpm and Start_Prog, with keywords in bold and comments in navy.
#include <Qsci/qscilexerpascal.h>

class PascalLexer : public QsciLexerPascal {
 public:
  explicit PascalLexer(QObject* parent = nullptr);
  const char* keywords(int set) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
};
