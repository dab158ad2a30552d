Unit Omron;
{ The Host Link master of the Omron driver units. OpenCom opens a port and gives True when it is open;
  DisableCom closes it. ExecD runs one request a call at a time and never waits on the line: the
  first call sends the command, the following calls gather the answer, a bounded number of bytes
  each; the call that sees the answer complete, wrong or overdue gives True, Status then telling
  whether the request succeeded. Its arguments: the unit number (one or two digits), the header (RD,
  RR, RH, RC read words, four hex digits each; RG reads completion flags, one "0"/"1" each into
  Booleans; WD, WR, WH write Count words from Data), the address (one to four digits), the count (1 to
  255), the first of the PLC variables read or written (Word cells, Boolean for RG), the port (1 to 16)
  and the status variable. A request whose fields would not make a valid command is over at once
  with Status False.

  Frames are "@", unit, header, data, check sequence, "*", CR, at most 131 characters. A longer
  command or answer is split: the first frame holds the head, each frame its own check sequence, and
  every frame but the last ends with its check sequence and a CR in place of "*" and CR. The receiver
  of such a frame sends a lone CR to ask for the next one. So a write of more than 29 words goes out
  in frames of 29 words, then 31, each after the PLC's CR; an answer may come in as many frames as the
  PLC makes of it (each of whole words), each asked for with a CR. Every frame sent is answered within
  800 ms beyond the time of the bytes on the line. }
Interface
Uses Serial;
Function OpenCom(Port, Speed, Parity, Data, Stop : String) : Boolean;
Function ExecD(AUnit, Header, Address : String; Count : Integer; Var Data; Port : Integer; Var Status : Boolean) : Boolean;
Procedure DisableCom(Port : Integer);
Implementation
Const
  MaxCount = 255;       { words or flags of one request }
  MaxFrame = 131;       { characters of a frame before its CR }
  FirstWords = 29;      { words of a split write's first frame }
  NextWords = 31;       { words of its following frames }
  BytesPerCall = 64;    { answer bytes taken by one call }
  ReplyMs = 800;        { the PLC's own time to answer, beyond the bytes' time on the line }
Var
  Baud : Array[1..16] Of Integer;
  Pending : Array[1..16] Of Boolean;   { a command was sent and its answer is being gathered }
  Key : Array[1..16] Of String;        { the request whose answer is awaited }
  Frame : Array[1..16] Of String;      { the frame being received }
  Head : Array[1..16] Of String;       { "@", unit and header of the request }
  Sent : Array[1..16] Of Integer;      { words of a write sent so far }
  Got : Array[1..16] Of Integer;       { words or flags of the answer taken so far }
  Answering : Array[1..16] Of Boolean; { every frame of the command is sent }
  FirstFrame : Array[1..16] Of Boolean;{ the answer's first frame is awaited }
  SentAt : Array[1..16] Of Real;       { run-time clock, in days }
  Limit : Array[1..16] Of Integer;     { milliseconds from SentAt }
  Values : Array[0..4079] Of Word;     { 255 words a port: written, or read until the answer is whole }
  Words : Array[0..254] Of Word;
  Flags : Array[0..254] Of Boolean;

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

{ Starts the deadline of the frame just sent, of Bytes characters, and of the frame that answers it. }
Procedure Await(Port, Bytes : Integer);
Var
  B : Integer;
Begin
  If Baud[Port] > 0 Then B := Baud[Port] Else B := 9600;
  Limit[Port] := ReplyMs + (((Bytes + MaxFrame + 1) * 11000) Div B);
  SentAt[Port] := Now;
End;

{ Sends the next frame of the command: the head and the first words of a write (all of a read), or
  the following words of a split write. }
Procedure SendFrame(Port : Integer; Header, Address : String; Count : Integer);
Var
  Text : String;
  I, Last, Base : Integer;
Begin
  Base := (Port - 1) * MaxCount;
  If Sent[Port] = 0 Then
  Begin
    Text := Head[Port] + Padded(Address, 4);
    If IsRead(Header) Then Text := Text + Padded(IntToStr(Count), 4);
    Last := FirstWords;
  End
  Else
  Begin
    Text := '';
    Last := Sent[Port] + NextWords;
  End;
  If IsWrite(Header) Then
  Begin
    If Last > Count Then Last := Count;
    For I := Sent[Port] To Last - 1 Do Text := Text + IntToHex(Values[Base + I], 4);
    Sent[Port] := Last;
  End;
  Answering[Port] := IsRead(Header) Or (Sent[Port] >= Count);
  If Answering[Port] Then Text := Text + Fcs(Text) + '*' + Chr(13)
  Else Text := Text + Fcs(Text) + Chr(13);
  SendSerialString(Port, Text);
  Await(Port, Length(Text));
End;

{ Takes the data of one answer frame into Values; false when they are not whole words or flags, or
  more than the request asked for. }
Function TakeData(Port : Integer; Header, Text : String; Count : Integer) : Boolean;
Var
  Width, N, I, V : Integer;
  C : String;
Begin
  If Header = 'RG' Then Width := 1 Else Width := 4;
  N := Length(Text) Div Width;
  Result := IsRead(Header) And ((N * Width) = Length(Text)) And (Got[Port] + N <= Count);
  If Not(IsRead(Header)) Then Result := Length(Text) = 0;
  I := 0;
  While Result And (I < N) Do
  Begin
    C := Copy(Text, (I * Width) + 1, Width);
    If Header = 'RG' Then
    Begin
      If C = '1' Then V := 1 Else If C = '0' Then V := 0 Else V := -1;
    End
    Else V := HexWord(C);
    If V < 0 Then Result := False
    Else Values[((Port - 1) * MaxCount) + Got[Port] + I] := V;
    I := I + 1;
  End;
  If Result Then Got[Port] := Got[Port] + N;
End;

{ Hands the whole answer of a read to Data. }
Procedure HandOver(Port : Integer; Header : String; Count : Integer; Var Data);
Var
  I, Base : Integer;
Begin
  Base := (Port - 1) * MaxCount;
  If Header = 'RG' Then
  Begin
    For I := 0 To Count - 1 Do Flags[I] := (Values[Base + I] = 1);
    Move(Flags, Data, Count);
  End
  Else
  Begin
    For I := 0 To Count - 1 Do Words[I] := Values[Base + I];
    Move(Words, Data, Count * 2);
  End;
End;

{ One frame received (without its CR). 0: the exchange goes on; 1: the answer is whole and good;
  2: it failed. A lone CR while a split command is sent asks for its next frame. }
Function TakeFrame(Port : Integer; Header, Address : String; Count : Integer) : Integer;
Var
  Text, Body, Start : String;
  L : Integer;
  Last : Boolean;
Begin
  Text := Frame[Port];
  Frame[Port] := '';
  Result := 2;
  If Not(Answering[Port]) And (Length(Text) = 0) Then
  Begin
    SendFrame(Port, Header, Address, Count);
    Result := 0;
  End
  Else
  Begin
    L := Length(Text);
    Last := Copy(Text, L, 1) = '*';
    If Last Then L := L - 1;
    If L >= 2 Then
    Begin
      Body := Copy(Text, 1, L - 2);
      If Fcs(Body) = Copy(Text, L - 1, 2) Then
      Begin
        If FirstFrame[Port] Then
        Begin
          Start := Head[Port] + '00';
          If Copy(Body, 1, 7) = Start Then Body := Copy(Body, 8, Length(Body) - 7)
          Else L := -1;
        End;
        FirstFrame[Port] := False;
        If (L >= 0) And TakeData(Port, Header, Body, Count) Then
        Begin
          If Not(Last) Then
          Begin
            SendSerialString(Port, Chr(13));
            Await(Port, 1);
            Result := 0;
          End
          Else If Answering[Port] And ((Got[Port] = Count) Or Not(IsRead(Header))) Then Result := 1;
        End;
      End;
    End;
  End;
End;

Function ExecD(AUnit, Header, Address : String; Count : Integer; Var Data; Port : Integer; Var Status : Boolean) : Boolean;
Var
  Request : String;
  N, B, Outcome : Integer;
  Ok : Boolean;
Begin
  Result := True;
  Ok := False;
  If (Port >= 1) And (Port <= 16) Then
  Begin
    Request := AUnit + ' ' + Header + ' ' + Address + ' ' + IntToStr(Count);
    If Pending[Port] And (Key[Port] <> Request) Then Pending[Port] := False;
    If Not(Pending[Port]) Then
    Begin
      If IsDigits(AUnit) And (Length(AUnit) <= 2) And IsDigits(Address) And (Length(Address) <= 4)
         And (Count >= 1) And (Count <= MaxCount) And (IsRead(Header) Or IsWrite(Header)) Then
      Begin
        If IsWrite(Header) Then
        Begin
          Move(Data, Words, Count * 2);
          For N := 0 To Count - 1 Do Values[((Port - 1) * MaxCount) + N] := Words[N];
        End;
        Head[Port] := '@' + Padded(AUnit, 2) + Header;
        Sent[Port] := 0;
        Got[Port] := 0;
        Frame[Port] := '';
        FirstFrame[Port] := True;
        PurgeSerialInput(Port);
        SendFrame(Port, Header, Address, Count);
        Pending[Port] := True;
        Key[Port] := Request;
        Result := False;
      End;
    End
    Else
    Begin
      Result := False;
      Outcome := 0;
      N := 0;
      While (N < BytesPerCall) And (Outcome = 0) And SerialCharAvailable(Port) Do
      Begin
        B := ReadSerialChar(Port);
        N := N + 1;
        If B = 13 Then Outcome := TakeFrame(Port, Header, Address, Count)
        Else If Length(Frame[Port]) >= MaxFrame Then Outcome := 2
        Else Frame[Port] := Frame[Port] + Chr(B);
      End;
      If (Outcome = 0) And (Trunc((Now - SentAt[Port]) * 86400000.0) > Limit[Port]) Then Outcome := 2;
      If Outcome = 1 Then
      Begin
        If IsRead(Header) Then HandOver(Port, Header, Count, Data);
        Ok := True;
      End;
      If Outcome <> 0 Then
      Begin
        Pending[Port] := False;
        Frame[Port] := '';
        Result := True;
      End;
    End;
  End;
  If Result Then Status := Ok;
End;

Begin
End.
