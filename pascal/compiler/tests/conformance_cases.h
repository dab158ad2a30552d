// The conformance programs: small programs of the dialect with the values their variables must hold
// after each scan (a call of the main block). Values are written as the harness prints them: integers
// in decimal, Booleans TRUE or FALSE, reals with up to 10 significant digits, strings and characters
// as their text, arrays as their elements separated by blanks.
#pragma once

#include <string>
#include <vector>

// Holds the dialect's expected behaviour as data: Pascal sources, the scans to run and the values
// to find afterwards. A case's sources are compiled in order and the last one is loaded; a step
// then writes its inputs, lets the main block run once and names the variables to compare. The
// steps of a case build on each other, since a scan starts from what the one before it left
// behind. The whole table is built on the first call of its accessor and handed out read-only, so
// a further behaviour is added as one more entry.
struct ConformanceStep {
  // Pairs of variable name and text, with the name in upper case as the unit file holds it: INPUT
  // for a variable declared as Input. CompiledRun::Set turns the text into storage: for a Boolean,
  // TRUE gives 1 and any other text 0; for every other type the text is read as an integer and
  // four bytes are written. Keep inputs to Boolean and Integer variables. An empty list runs the
  // scan on the values as they stand.
  std::vector<std::pair<std::string, std::string>> set;     // variables written before the scan
  // Only the variables listed here are compared, so a value the program computes but the step
  // leaves out goes unchecked. The text must equal the printed form exactly: a Real holding 7.0 is
  // written 7, an empty string is an empty text, and ARRAY[-2..2] OF Integer is five numbers
  // starting with the element at -2. A variable may be left to a later step, as the edge counters
  // UPS and DOWNS are, which appear only after the fourth scan.
  std::vector<std::pair<std::string, std::string>> expect;  // variables checked after it
};

// The entries of the table fill these fields by position: title, sources, steps. Changing their
// order would break the table, while a new field with a default can go at the end without touching
// the existing entries.
struct ConformanceCase {
  std::string title;
  // Sources compiled in this order (used units first); the last one is the program that is loaded. An
  // empty text takes the library unit of that name from the modules/ folder of the sources.
  std::vector<std::pair<std::string, std::string>> sources;
  // One element for each scan, in order. The SOBJECT case shows why two are worth having. In the
  // first scan the instances' totals start at 0, so C1(5) gives K3 = 5, and Cs[1] and Cs[2] reach
  // 3 and 4, giving Z = 3 * 10 + 4 = 34. The second scan adds the same steps to the kept totals:
  // K3 = 10, and Z = 6 * 10 + 8 = 68. Were the totals shared between instances or cleared between
  // scans, one of these values would differ.
  std::vector<ConformanceStep> steps;
};

// 30 times "0123456789" appended to a string: the first 255 characters.
inline std::string DigitsCutAt255() {
  // The loop stops after 26 rounds at 260 characters, the first multiple of ten not below 255. The
  // program itself appends 30 times, but the rounds beyond the limit cannot change the first 255
  // characters.
  std::string s;
  while (s.size() < 255) s += "0123456789";
  // 255 is the most a length byte can express. The cut falls inside the 26th group, so the text
  // ends in 01234.
  return s.substr(0, 255);
}

// Built inside the function, the table exists from the first call to the end of the program, and
// being inline the function shares that one table among all the source files that include it.
// Callers may therefore keep references to cases or use their indexes as test parameters.
inline const std::vector<ConformanceCase>& ConformanceCases() {
  // Expected values follow the dialect, not standard Pascal. Operators are taken from left to
  // right, so 2 + 3 * 4 is 20 and 1 + 2.5 * 2 is 7; division by zero gives 0. A Real stored in a
  // Byte is rounded and held within range (2.6 gives 3, 300.0 gives 255), while the integer 300
  // keeps its low byte, 44. The first matching CASE label wins. A FOR limit is read once, and the
  // variable ends one past it: 11 after 1 TO 10.
  static const std::vector<ConformanceCase> cases = {
      {"Arithmetic without precedence",
       {{"Arith.pas", R"(PROGRAM Arith;
VAR A, B, C, D, E, F, G, H, I2, J, K, L, M, N : Integer;
  R1, R2, R3 : Real;
BEGIN
  A := 2 + 3 * 4;
  B := 7 / 2;
  C := 10 - 3 - 2;
  D := 7 DIV 0;
  E := -7 MOD 3;
  F := 100 - 1;
  G := A -1;
  R1 := 7.0 / 2;
  R2 := 1 + 2.5 * 2;
  R3 := 1.0 / 0;
  H := (2 + 3) * 4;
  I2 := 5 * (2 + 3);
  J := A AND 6 OR 1;
  K := 1 SHL 4 SHR 2;
  L := 2147483647 + 1;
  M := -2147483648;
  M := M / -1;
  N := $FF XOR 15;
  INLINE($90, $90);
END.
)"}},
       {{{},
         {{"A", "20"}, {"B", "3"}, {"C", "5"}, {"D", "0"}, {"E", "-1"}, {"F", "99"}, {"G", "19"}, {"R1", "3.5"},
          {"R2", "7"}, {"R3", "0"}, {"H", "20"}, {"I2", "25"}, {"J", "5"}, {"K", "4"}, {"L", "-2147483648"},
          {"M", "-2147483648"}, {"N", "240"}}}}},

      {"Saturating stores",
       {{"Sat.pas", R"(PROGRAM Sat;
VAR Bt, B2, B3, B4 : Byte; W, W2 : Word; I, I3 : Integer; R : Real; S1 : Single; D1 : Double;
BEGIN
  R := 300.0; Bt := R;
  B2 := -5.5;
  B3 := 2.6;
  B4 := 300;
  W := 70000.0;
  W2 := 1.4 + 0;
  I := 3000000000.0;
  I3 := -3000000000.0;
  S1 := 1.5 * 3;
  D1 := 7;
END.
)"}},
       {{{},
         {{"BT", "255"}, {"B2", "0"}, {"B3", "3"}, {"B4", "44"}, {"W", "65535"}, {"W2", "1"}, {"I", "2147483647"},
          {"I3", "-2147483648"}, {"S1", "4.5"}, {"D1", "7"}}}}},

      {"Strings cut at 255",
       {{"Str.pas", R"(PROGRAM Str;
VAR S, T, U, S2, T2, X, IS, E : String; C : Char; L1, P, K : Integer; Eq, Ne, Ce : Boolean;
BEGIN
  S := 'abc';
  T := S + 'def' + S;
  C := T[4];
  U := '';
  FOR K := 1 TO 30 DO U := U + '0123456789';
  L1 := LENGTH(U);
  S2 := S; S2[2] := 'X';
  Eq := S = 'abc'; Ne := S <> 'abc';
  Ce := C = 'd';
  T2 := S + C;
  P := POS('c', S);
  X := COPY(T, 2, 3);
  IS := INTTOSTR(42) + '!';
  E := '';
  E := E + #65'''';
END.
)"}},
       {{{},
         {{"T", "abcdefabc"}, {"C", "d"}, {"L1", "255"}, {"S2", "aXc"}, {"EQ", "TRUE"}, {"NE", "FALSE"}, {"CE", "TRUE"},
          {"T2", "abcd"}, {"P", "3"}, {"X", "bcd"}, {"IS", "42!"}, {"E", "A'"},
          {"U", DigitsCutAt255()}}}}},

      {"Records and arrays",
       {{"Rec.pas", R"(PROGRAM Rec;
TYPE TPoint = RECORD
    X : Integer;
    Y : Integer;
    Title : String;
    Tags : ARRAY[1..3] OF Byte;
  END;
VAR P : TPoint; Pts : ARRAY[0..4] OF TPoint; A : ARRAY[-2..2] OF Integer;
  I, Sum, Sum2, PX, PT, Sz : Integer; PName : String;
  Rs : ARRAY[1..3] OF Real; W : ARRAY[1..3] OF Word; R2 : Real;
PROCEDURE Clear(VAR V : TPoint);
BEGIN V.X := -1; V.Tags[1] := 5; END;
PROCEDURE Poke(VAR Buf);
BEGIN Buf[1] := 7; END;
BEGIN
  P.X := 3; P.Y := 4; P.Title := 'pt'; P.Tags[2] := 7;
  FOR I := -2 TO 2 DO A[I] := I * 10;
  Sum := 0; FOR I := -2 TO 2 DO Sum := Sum + A[I];
  Pts[3].Y := 42; Pts[3].Tags[3] := 9; Pts[3].Title := 'three';
  Rs[2] := 1.5; W[3] := 65535;
  Sum2 := A[2] + Pts[3].Y;
  PX := P.X + P.Y; PT := P.Tags[2] + Pts[3].Tags[3]; PName := Pts[3].Title + P.Title;
  R2 := Rs[2] * 2;
  Clear(Pts[1]);
  I := Pts[1].X + Pts[1].Tags[1];
  Sz := SIZEOF(TPoint) + SIZEOF(A);
  Poke(A);
END.
)"}},
       {{{},
         {{"SUM", "0"}, {"SUM2", "62"}, {"PX", "7"}, {"PT", "16"}, {"PNAME", "threept"}, {"R2", "3"},
          {"A", "-20 7 0 10 20"}, {"W", "0 0 65535"}, {"I", "4"}, {"SZ", "287"}}}}},

      {"Bits of integers, words and bytes",
       {{"Bits.pas", R"(PROGRAM Bits;
VAR Fl : Integer; Bb : Byte; Wd : Word; T1, T2, T3, T4, T5, T6, T7 : Boolean; Pot : Integer; Arr : ARRAY[0..1] OF Integer;
BEGIN
  Fl := 0; Fl.3 := TRUE; Fl.31 := TRUE;
  Bb := 255; Bb.0 := FALSE;
  Wd := 0; Wd.15 := TRUE;
  T1 := Fl.3; T2 := Fl.4; T3 := Bb.0; T4 := Wd.15;
  Potentiel := -1; Potentiel.2 := FALSE; Pot := Potentiel;
  Arr[1] := 0; Arr[1].4 := TRUE; T5 := Arr[1].4 AND Fl.31;
  T6 := T1 = T4; T7 := NOT(T1) <> T2;
END.
)"}},
       {{{},
         {{"FL", "-2147483640"}, {"BB", "254"}, {"WD", "32768"}, {"T1", "TRUE"}, {"T2", "FALSE"}, {"T3", "FALSE"},
          {"T4", "TRUE"}, {"POT", "-5"}, {"ARR", "0 16"}, {"T5", "TRUE"}, {"T6", "TRUE"}, {"T7", "FALSE"}}}}},

      {"IntBool parameters",
       {{"IntB.pas", R"(PROGRAM IntB;
VAR Flags : Integer; Q1, Q2, Q3, B1, B2 : Boolean; Side : Array[0..3] Of Boolean;
PROCEDURE SetIt(VAR Bit : IntBool; V : Boolean);
BEGIN Bit := V; END;
FUNCTION GetIt(Bit : IntBool) : Boolean;
BEGIN Result := Bit; END;
FUNCTION Pass(Bit : IntBool) : Boolean;
BEGIN Result := GetIt(Bit); END;
BEGIN
  Flags := 0; SetIt(Flags.5, TRUE); SetIt(Flags.0, TRUE); SetIt(Flags.5, FALSE);
  Q1 := GetIt(Flags.0); Q2 := GetIt(Flags.5); Q3 := Pass(Flags.0);
  { A Boolean stands for an IntBool: the function modules' outputs take plain Booleans. }
  SetIt(B1, TRUE); SetIt(B2, TRUE); SetIt(B2, FALSE);
  Side[0] := TRUE; Side[2] := TRUE; SetIt(Side[1], TRUE); SetIt(Side[2], FALSE);
END.
)"}},
       {{{}, {{"FLAGS", "1"}, {"Q1", "TRUE"}, {"Q2", "FALSE"}, {"Q3", "TRUE"}, {"B1", "TRUE"}, {"B2", "FALSE"},
              {"SIDE", "TRUE TRUE FALSE FALSE"}}}}},

      {"Pointers",
       {{"Ptr.pas", R"(PROGRAM Ptr;
TYPE TPair = RECORD
    A : Integer;
    B : Integer;
  END;
VAR X, P, Y, Q : Integer; Pair : TPair; Pb : Integer;
BEGIN
  X := 5; P := ADDR(X); Y := P^; P^ := 9;
  Q := @(Y); Q^ := Q^ + 1;
  Pair.B := 0; P := ADDR(Pair); TPair(P)^.B := 33; Pb := TPair(P)^.B + 1;
END.
)"}},
       {{{}, {{"X", "9"}, {"Y", "6"}, {"PB", "34"}}}}},

      {"CASE",
       {{"Cases.pas", R"(PROGRAM Cases;
VAR I, Ca, Cb, Cc, Cd : Integer; B : Byte;
BEGIN
  I := 2; Cc := 0;
  CASE I OF 1 : Ca := 10; 2 : Ca := 20; 2 : Ca := 30; ELSE Ca := 99; END;
  CASE I + 5 OF 1 : Cb := 1; ELSE Cb := 77; END;
  CASE I OF 1 : Cc := 1; END;
  B := 200;
  CASE B OF -56 : Cd := 1; 200 : Cd := 2; END;
END.
)"}},
       {{{}, {{"CA", "20"}, {"CB", "77"}, {"CC", "0"}, {"CD", "2"}}}}},

      {"FOR both ways and over the whole range of Byte and Word",
       {{"Loops.pas", R"(PROGRAM Loops;
VAR I, N1, N2, N3, N4, N5, N6, N7, N8, Lim, Ilast, W1, R1 : Integer; B : Byte; Wv : Word;
BEGIN
  N1 := 0; FOR I := 1 TO 10 DO N1 := N1 + I; Ilast := I;
  N2 := 0; FOR I := 10 DOWNTO 1 DO N2 := N2 * 2 + 1;
  N3 := 0; FOR B := 0 TO 200 DO N3 := N3 + 1;
  N4 := 0; FOR B := 0 TO 255 DO N4 := N4 + 1;
  N5 := 0; FOR Wv := 65530 TO 65535 DO N5 := N5 + 1;
  N6 := 0; FOR I := 1 TO 0 DO N6 := 1;
  N7 := 0; FOR B := 5 DOWNTO 0 DO N7 := N7 + 1;
  Lim := 3; N8 := 0; FOR I := 1 TO Lim DO BEGIN Lim := 10; N8 := N8 + 1; END;
  W1 := 0; WHILE W1 < 5 DO W1 := W1 + 2;
  R1 := 0; REPEAT R1 := R1 + 1; UNTIL R1 >= 3;
END.
)"}},
       {{{},
         {{"N1", "55"}, {"ILAST", "11"}, {"N2", "1023"}, {"N3", "201"}, {"N4", "256"}, {"N5", "6"}, {"N6", "0"},
          {"N7", "6"}, {"N8", "3"}, {"W1", "6"}, {"R1", "3"}}}}},

      {"SOBJECT instances keep separate state",
       {{"Objs.pas", R"(PROGRAM Objs;
SOBJECT FUNCTION Counter(Step : Integer) : Integer;
VAR Total : Integer;
BEGIN Total := Total + Step; Result := Total; END;
VAR C1, C2 : Counter; Cs : ARRAY[1..2] OF Counter; K3, K4, K5, Z : Integer;
BEGIN
  K3 := C1(5); K4 := C2(1); K5 := C1(0);
  Cs[1](3); Cs[2](4); Z := Cs[1](0) * 10 + Cs[2](0);
END.
)"}},
       {{{}, {{"K3", "5"}, {"K4", "1"}, {"K5", "5"}, {"Z", "34"}}},
        {{}, {{"K3", "10"}, {"K4", "2"}, {"K5", "10"}, {"Z", "68"}}}}},

      {"Rising and falling edges of the library units",
       {{"PEdge.pas", ""}, {"NEdge.pas", ""}, {"Edges.pas", R"(PROGRAM Edges;
USES PEdge, NEdge;
VAR Input, Up, Down : Boolean; Ups, Downs : Integer;
  E1 : PEdge; E2 : NEdge;
BEGIN
  Up := E1(Input); Down := E2(Input);
  IF Up THEN Ups := Ups + 1;
  IF Down THEN Downs := Downs + 1;
END.
)"}},
       {{{{"INPUT", "FALSE"}}, {{"UP", "FALSE"}, {"DOWN", "FALSE"}}},
        {{{"INPUT", "TRUE"}}, {{"UP", "TRUE"}, {"DOWN", "FALSE"}}},
        {{{"INPUT", "TRUE"}}, {{"UP", "FALSE"}, {"DOWN", "FALSE"}}},
        {{{"INPUT", "FALSE"}}, {{"UP", "FALSE"}, {"DOWN", "TRUE"}, {"UPS", "1"}, {"DOWNS", "1"}}}}},

      {"Equivalences",
       {{"Equiv.pas", R"(PROGRAM Equiv;
VAR Store, K1, K2 : Integer; Arr : ARRAY[0..3] OF Integer;
FUNCTION GetLevel : Integer;
BEGIN Result := Store * 2; END;
PROCEDURE SetLevel(V : Integer);
BEGIN Store := V + 1; END;
EQUIVALENT Level = READ GetLevel; WRITE SetLevel;
FUNCTION GetCell(I : Integer) : Integer;
BEGIN Result := Arr[I]; END;
PROCEDURE SetCell(I : Integer; V : Integer);
BEGIN Arr[I] := V; END;
EQUIVALENT Cell = READ GetCell; WRITE SetCell;
BEGIN
  Level := 4; K1 := Level;
  Cell(2) := 7; K2 := Cell(2) + 1;
END.
)"}},
       {{{}, {{"STORE", "5"}, {"K1", "10"}, {"ARR", "0 0 7 0"}, {"K2", "8"}}}}},

      {"Omitted arguments",
       {{"Omit.pas", R"(PROGRAM Omit;
VAR GA : Integer; GB : Boolean; GR : Real; GS : String; GW : Word; GD : Double;
PROCEDURE Fill(A : Integer; B : Boolean; R : Real; S : String; W : Word; D : Double);
BEGIN GA := A; GB := B; GR := R; GS := S; GW := W; GD := D; END;
BEGIN
  GB := TRUE; GS := 'x'; GR := 5.0; GW := 9; GD := 1.5;
  Fill(5);
END.
)"}},
       {{{}, {{"GA", "5"}, {"GB", "FALSE"}, {"GR", "0"}, {"GS", ""}, {"GW", "0"}, {"GD", "0"}}}}},

      {"Reals, built-in functions and calls inside real expressions",
       {{"Reals.pas", R"(PROGRAM Reals;
VAR R1, R2, R3, R4, R5 : Real; I1 : Integer; S1 : String; Cmp : Boolean;
FUNCTION Fact(N : Integer) : Integer;
BEGIN IF N <= 1 THEN Result := 1 ELSE Result := N * Fact(N - 1); END;
FUNCTION Half(V : Real) : Real;
BEGIN Result := V / 2; END;
FUNCTION Fx(N : Integer) : Integer;
BEGIN IF N = 3 THEN BEGIN Result := 33; EXIT; END; Result := 0; END;
BEGIN
  R1 := SQRT(16.0) + 1;
  R2 := 2.0 * SQRT(16.0);
  R3 := 1.5 + (2.0 * SQRT(9.0));
  R4 := Fact(5) + Fx(3);
  R5 := 10 - Half(3) * Half(4.0);
  I1 := TRUNC(7.9);
  S1 := FLOATTOSTR(2.5);
  Cmp := (R1 > 4.5) AND (R2 <= 8) AND (I1 < 7.5) AND (R3 <> 7);
END.
)"}},
       {{{},
         {{"R1", "5"}, {"R2", "8"}, {"R3", "7.5"}, {"R4", "153"}, {"R5", "17"}, {"I1", "7"}, {"S1", "2.5"}, {"CMP", "TRUE"}}}}},

      {"Calls across two units",
       {{"Lib.pas", R"(UNIT Lib;
INTERFACE
TYPE TPair = RECORD
    A : Integer;
    B : Integer;
  END;
VAR Shared : Integer;
  Pair : TPair;
FUNCTION Twice(V : Integer) : Integer;
PROCEDURE Bump(VAR X : Integer);
FUNCTION Greet(Who : String) : String;
SOBJECT FUNCTION Acc(V : Integer) : Integer;
FUNCTION Mix(A : Integer; B : Real; C : Integer; D : Integer; E : String) : Real;
IMPLEMENTATION
VAR Hidden : Integer;
FUNCTION Twice(V : Integer) : Integer;
BEGIN Result := V * 2; Shared := Shared + 1; Hidden := Hidden + 1; END;
PROCEDURE Bump(VAR X : Integer);
BEGIN X := X + 100; END;
FUNCTION Greet(Who : String) : String;
BEGIN Result := 'Hello ' + Who; END;
SOBJECT FUNCTION Acc(V : Integer) : Integer;
VAR Sum : Integer;
BEGIN Sum := Sum + V; Result := Sum; END;
FUNCTION Mix(A : Integer; B : Real; C : Integer; D : Integer; E : String) : Real;
BEGIN Result := A + B + C + D + LENGTH(E); END;
BEGIN
  Shared := 1000;
END.
)"},
        {"Main.pas", R"(PROGRAM Main;
USES Lib;
VAR R1, R2, R3, R5 : Integer; G : String; A1 : Acc; M : Real;
BEGIN
  R1 := Twice(21);
  R2 := 5; Bump(R2);
  Lib.Shared := Lib.Shared + 1;
  G := Greet('World');
  R3 := A1(2); R3 := A1(3);
  Pair.B := 77;
  R5 := Pair.B + 1;
  M := Mix(1, 0.5, 2, 3, 'abcd');
END.
)"}},
       {{{},
         {{"R1", "42"}, {"R2", "105"}, {"SHARED", "1002"}, {"G", "Hello World"}, {"R3", "5"}, {"R5", "78"},
          {"M", "10.5"}}}}},

      {"A string value is kept while the target's index is computed",
       {{"StrTgt.pas", R"(PROGRAM StrTgt;
VAR S, T, U : String; A : ARRAY[1..3] OF String;
BEGIN
  S := 'xay';
  T := 'xyz';
  T[POS('a', S)] := 'b';
  A[POS('a', S)] := 'abc';
  U := A[2];
END.
)"}},
       {{{}, {{"T", "xbz"}, {"U", "abc"}}}}},

      {"FOR over an element whose index divides",
       {{"ForIdx.pas", R"(PROGRAM ForIdx;
VAR A : ARRAY[0..3] OF Integer; K, N : Integer;
BEGIN
  K := 4;
  N := 0;
  FOR A[K DIV 2] := 1 TO 3 DO N := N + 1;
END.
)"}},
       {{{}, {{"N", "3"}, {"A", "0 0 4 0"}}}}},
  };
  // Returned by reference: the cases hold long source texts, and a copy made for each call would
  // also leave callers with references into a temporary.
  return cases;
}
