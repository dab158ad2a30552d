// Errors of statements and expressions: the message and where the scanner stood (the column just past
// the token at which the error was found).
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tests/compile_fixture.h"

// Each case compiles the common head plus one faulty body, then compares the message, line and
// column left in compiler_. The same compiler_ object serves the whole table, so a failed
// compilation must leave nothing behind that changes the result of the next one.
TEST_F(CompileTest, StatementAndExpressionMessages) {
  // Adding or removing a newline here moves the body and breaks the line check below. The
  // declarations give the cases their operands: by, w and a are 1, 2 and 4 bytes wide for the bit
  // limits 7, 15 and 31, and TR has no field Y.
  const std::string head =
      "PROGRAM P;\nVAR a, b : Integer;\n  r : Real;\n  s, t : String;\n  f, g : Boolean;\n  by : Byte;\n"
      "  w : Word;\nTYPE TR = RECORD\n  X : Integer; Z : Byte;\nEND;\nVAR rec, rec2 : TR;\n"
      "PROCEDURE Q(VAR v : Integer; n : Integer);\nBEGIN\nEND; PROCEDURE Q2(n : Integer; VAR v : Integer); BEGIN END;\n"
      "SOBJECT PROCEDURE Edge(In1 : Boolean);\nBEGIN\nEND;\nBEGIN\n";  // the body starts on line 19
  struct Case {
    // Compared whole and byte for byte, accents included. Names inside a message matter too: by
    // and zz appear as written, but Edge is expected as EDGE.
    std::string body;
    std::string error;
    // Counted from 1 within the body, which starts its line. In "a := zz;" the unknown name begins
    // at 6; in "f := s < t;" the expected 11 is the semicolon, after both operands.
    int column;
  };
  const Case cases[] = {
      {"IF a > b + 1 THEN a := 1;", "Then Manquant", 10},  // a comparison's right side is one operand
      {"a := 1 END.", "; Manquant", 8},
      {"f := by.8;", "(by) Bit doit être entre 0 et 7", 9},
      {"f := w.16;", "(w) Bit doit être entre 0 et 15", 8},
      {"f := a.32;", "(a) Bit doit être entre 0 et 31", 8},
      {"f := a.b;", "Constante Entière Manquante", 8},
      {"f := s < t;", ErrorMessage(ExtraMessage::OrderingNotAllowed), 11},
      {"f := f >= g;", ErrorMessage(ExtraMessage::OrderingNotAllowed), 12},
      {"IF a THEN a := 1;", "Expression non Booléenne", 6},
      {"EXIT;", "Exit Non Autorisé", 1},
      {"FOR r := 1 TO 2 DO a := 1;", "Expression Non Entière", 12},
      {"FOR a := 1 UPTO 2 DO a := 1;", "To ou DownTo Manquant", 12},
      {"FOR a := 1 TO 2 a := 1;", "Do Manquant", 17},
      {"WHILE f a := 1;", "Do Manquant", 9},
      {"REPEAT a := 1; END;", "Until Manquant", 16},
      {"zz := 1;", "zz Variable inconnue", 1},
      {"a := zz;", "zz Variable inconnue", 6},
      {"a := 'x';", "Types Différents", 3},
      {"s := a + 'x';", "Types Différents", 13},
      {"a := Q(a, 1);", "Expression Manquante Avant Q", 7},
      {"Q2(a);", "Paramètre Manquant", 5},  // a VAR parameter cannot be omitted
      {"Q(1, 2);", "1 N'est pas une Variable", 3},
      {"Q(f, 2);", "Type de Variable Invalide", 4},
      {"Q(a, 'x');", "Erreur type de paramètres", 9},
      {"Q(a 2);", "Paramètre Manquant", 5},
      {"Q(a, 2;", ") Manquante", 7},
      {"Edge(TRUE);", "Fonction EDGE Non définie", 5},
      {"rec := rec2;", "Affectation record Non traité", 12},
      {"a := rec.Y;", "Elément de Structure Inconnu", 10},
      {"a := s[f];", "Expression Numérique Manquante", 9},
      {"a := b[1];", "Types Différents", 7},
      {"CASE a OF 1 a := 1; END;", ":= Manquant", 13},
      {"CASE r OF 1 : a := 1; END;", "Expression Non Entière", 8},
      {"CASE a 1 : a := 1; END;", "Of manquant", 8},
      {"r := 1.5 + SIZEOF(a);", "Calcul Impossible en mode reel", 12},
      {"a := SIZEOF(zz);", "Record Inconnu", 13},
      {"INLINE($90, a);", "Constante Entière Manquante", 13},
      {"GOTO 1;", "Erreur de Syntaxe", 1},
      {"WITH rec DO a := 1;", "Erreur de Syntaxe", 1},
      {"a := 1 AND f;", "Types Différents", 13},
      {"f := f + g;", "Erreur de Syntaxe", 11},
      {"ASM FOO END;", "Unrecognized command", 0},  // the assembler's own text, at the line of the instruction
      {"a b := 1;", ":= Manquant", 3},
  };
  for (const Case& c : cases) {
    std::string source = head + c.body + "\nEND.\n";
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the printed body
    // tells which one failed.
    EXPECT_FALSE(compiler_.CompileFile(Write("P.pas", source))) << c.body;
    EXPECT_EQ(compiler_.errorText, c.error) << c.body;
    EXPECT_EQ(compiler_.errorLine, 19) << c.body;
    EXPECT_EQ(compiler_.errorColumn, c.column) << c.body;
  }
}
