Unit Omron;
{ The Host Link master of the Omron driver units. OpenCom opens a port and gives True when it is open;
  DisableCom closes it. ExecD runs one request a call at a time and never waits on the line: the
  first call sends the frame "@", unit, header, data, check sequence, "*", CR; the following calls
  gather the answer, a bounded number of bytes each; the call that sees the answer complete, wrong
  or overdue gives True, Status then telling whether the request succeeded. Its arguments: the unit
  number (one or two digits), the header (RD, RR, RH, RC read words, four hex digits each; RG reads
  completion flags, one "0"/"1" each into Booleans; WD, WR, WH write Count words from Data), the
  address (one to four digits), the count, the first of the PLC variables read or written (Word cells,
  Boolean for RG), the port (1 to 16) and the status variable. The answer is awaited 800 ms beyond
  the time of both frames on the line. A request whose fields would not make
  a valid frame is over at once with Status False, and so is one whose answer would not fit a frame. }
Interface
Uses Serial;
Function OpenCom(Port, Speed, Parity, Data, Stop : String) : Boolean;
Function ExecD(AUnit, Header, Address : String; Count : Integer; Var Data; Port : Integer; Var Status : Boolean) : Boolean;
Procedure DisableCom(Port : Integer);
Implementation
Const
  MaxText = 250;       { longest answer kept before its CR }
  BytesPerCall = 64;   { answer bytes taken by one call }
  ReplyMs = 800;       { the PLC's own time to answer, beyond the bytes' time on the line }
Var
  Baud : Array[1..16] Of Integer;
  Pending : Array[1..16] Of Boolean;   { a frame was sent and its answer is being gathered }
  Key : Array[1..16] Of String;        { the request whose answer is awaited }
  Answer : Array[1..16] Of String;
  SentAt : Array[1..16] Of Real;       { run-time clock, in days }
  Limit : Array[1..16] Of Integer;     { milliseconds from SentAt }
  Words : Array[0..63] Of Word;
  Flags : Array[0..255] Of Boolean;

Function OpenCom(Port, Speed, Parity, Data, Stop : String) : Boolean;
Var
  Ok : Boolean;
  N, Code : Integer;
  R : Real;
Begin
  Result := OpenSerialPort(Port, Speed, Parity, Data, Stop, Ok);
  Val(Port, R, Code);
  N := Trunc(R);
  If Result And (Code = 0) And (N >= 1) And (N <= 16) Then
  Begin
    Val(Speed, R, Code);
    If (Code <> 0) Or (R < 1) Then R := 9600;
    Baud[N] := Trunc(R);
    Pending[N] := False;
  End;
End;

Procedure DisableCom(Port : Integer);
Begin
  CloseSerialPort(Port);
  If (Port >= 1) And (Port <= 16) Then Pending[Port] := False;
End;

Function IsDigits(Text : String) : Boolean;
Var
  I : Integer;
  C : String;
Begin
  Result := Length(Text) > 0;
  For I := 1 To Length(Text) Do
  Begin
    C := Copy(Text, I, 1);
    If Pos(C, '0123456789') = 0 Then Result := False;
  End;
End;

{ The text padded on the left with zeros to Width characters. }
Function Padded(Text : String; Width : Integer) : String;
Begin
  Result := Text;
  While Length(Result) < Width Do Result := '0' + Result;
End;

{ The exclusive-or of the text's bytes as two upper-case hex digits. }
Function Fcs(Text : String) : String;
Var
  I, Sum : Integer;
Begin
  Sum := 0;
  For I := 1 To Length(Text) Do Sum := Sum Xor Ord(Copy(Text, I, 1));
  Result := IntToHex(Sum, 2);
End;

{ Four hex digits as a number; -1 when one is no hex digit. }
Function HexWord(Text : String) : Integer;
Var
  I, D : Integer;
  C : String;
Begin
  Result := 0;
  For I := 1 To 4 Do
  Begin
    C := UpCases(Copy(Text, I, 1));
    D := Pos(C, '0123456789ABCDEF') - 1;
    If (Length(C) = 0) Or (D < 0) Or (Result < 0) Then Result := -1
    Else Result := (Result * 16) + D;
  End;
End;

Function IsRead(Header : String) : Boolean;
Begin
  Result := (Header = 'RD') Or (Header = 'RR') Or (Header = 'RH') Or (Header = 'RC') Or (Header = 'RG');
End;

Function IsWrite(Header : String) : Boolean;
Begin
  Result := (Header = 'WD') Or (Header = 'WR') Or (Header = 'WH');
End;

{ The length of a good answer without its CR: "@", unit, header, end code, data, check sequence, "*". }
Function AnswerLength(Header : String; Count : Integer) : Integer;
Begin
  If Header = 'RG' Then Result := 10 + Count
  Else If IsRead(Header) Then Result := 10 + (4 * Count)
  Else Result := 10;
End;

{ The command text after "@": unit, header and data; empty when the request cannot make a frame. }
Function Command(AUnit, Header, Address : String; Count : Integer; Var Data) : String;
Var
  I : Integer;
Begin
  Result := '';
  If IsDigits(AUnit) And (Length(AUnit) <= 2) And IsDigits(Address) And (Length(Address) <= 4)
     And (Count >= 1) And (AnswerLength(Header, Count) <= MaxText) And (8 + (4 * Count) <= MaxText) Then
  Begin
    If IsRead(Header) Then
      Result := Padded(AUnit, 2) + Header + Padded(Address, 4) + Padded(IntToStr(Count), 4)
    Else If IsWrite(Header) Then
    Begin
      Move(Data, Words, Count * 2);
      Result := Padded(AUnit, 2) + Header + Padded(Address, 4);
      For I := 0 To Count - 1 Do Result := Result + IntToHex(Words[I], 4);
    End;
  End;
End;

{ Checks a complete answer (without its CR) before any of its characters is read, then hands a read's
  values to Data. True when the answer is good. }
Function TakeAnswer(Text, AUnit, Header : String; Count : Integer; Var Data) : Boolean;
Var
  L, I, V : Integer;
  C : String;
Begin
  L := Length(Text);
  Result := (L = AnswerLength(Header, Count)) And (Copy(Text, 1, 1) = '@') And (Copy(Text, L, 1) = '*');
  If Result Then
    Result := (Fcs(Copy(Text, 1, L - 3)) = Copy(Text, L - 2, 2)) And (Copy(Text, 2, 2) = Padded(AUnit, 2))
              And (Copy(Text, 4, 2) = Header) And (Copy(Text, 6, 2) = '00');
  If Result And (Header = 'RG') Then
  Begin
    For I := 0 To Count - 1 Do
    Begin
      C := Copy(Text, 8 + I, 1);
      If C = '1' Then Flags[I] := True
      Else If C = '0' Then Flags[I] := False
      Else Result := False;
    End;
    If Result Then Move(Flags, Data, Count);
  End
  Else If Result And IsRead(Header) Then
  Begin
    For I := 0 To Count - 1 Do
    Begin
      V := HexWord(Copy(Text, 8 + (4 * I), 4));
      If V < 0 Then Result := False Else Words[I] := V;
    End;
    If Result Then Move(Words, Data, Count * 2);
  End;
End;

Function ExecD(AUnit, Header, Address : String; Count : Integer; Var Data; Port : Integer; Var Status : Boolean) : Boolean;
Var
  Text, Request : String;
  N, B, Bytes : Integer;
  Done, Ok : Boolean;
Begin
  Result := True;
  Ok := False;
  If (Port >= 1) And (Port <= 16) Then
  Begin
    Request := AUnit + ' ' + Header + ' ' + Address + ' ' + IntToStr(Count);
    If Pending[Port] And (Key[Port] <> Request) Then Pending[Port] := False;
    If Not(Pending[Port]) Then
    Begin
      Text := Command(AUnit, Header, Address, Count, Data);
      If Length(Text) > 0 Then
      Begin
        Text := '@' + Text;
        Text := Text + Fcs(Text) + '*' + Chr(13);
        PurgeSerialInput(Port);
        SendSerialString(Port, Text);
        Pending[Port] := True;
        Key[Port] := Request;
        Answer[Port] := '';
        If Baud[Port] > 0 Then B := Baud[Port] Else B := 9600;
        Bytes := Length(Text) + AnswerLength(Header, Count) + 1;
        Limit[Port] := ReplyMs + ((Bytes * 11000) Div B);
        SentAt[Port] := Now;
        Result := False;
      End;
    End
    Else
    Begin
      Result := False;
      Done := False;
      N := 0;
      While (N < BytesPerCall) And Not(Done) And SerialCharAvailable(Port) Do
      Begin
        B := ReadSerialChar(Port);
        N := N + 1;
        If B = 13 Then
        Begin
          Ok := TakeAnswer(Answer[Port], AUnit, Header, Count, Data);
          Done := True;
        End
        Else If Length(Answer[Port]) >= MaxText Then
        Begin
          Answer[Port] := '';
          Done := True;
        End
        Else Answer[Port] := Answer[Port] + Chr(B);
      End;
      If Not(Done) And (Trunc((Now - SentAt[Port]) * 86400000.0) > Limit[Port]) Then Done := True;
      If Done Then
      Begin
        Pending[Port] := False;
        Answer[Port] := '';
        Result := True;
      End;
    End;
  End;
  If Result Then Status := Ok;
End;

Begin
End.
