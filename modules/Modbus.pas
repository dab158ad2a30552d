Unit Modbus;
{ The Modbus RTU master of the serial driver units. OpenCom opens a port with 8 data bits and gives
  True when it is open; DisableCom closes it. ExecD runs one request a call at a time and never waits
  on the line: it gives True once the request is over, Status then telling whether it succeeded.
  Its arguments: 1 for a read or 0 for a write, 0 for words or 1 for bits, the read's function code
  (3 holding registers, 4 input registers, 1 coils, 2 discrete inputs; writes are 16 and 15), the
  Modbus address, the count, the first of the PLC variables read or written (Word cells for words,
  Boolean for bits), the port, the slave and the status variable. }
Interface
Uses Serial;
Function OpenCom(Port, Speed, Parity, Data, Stop : String) : Boolean;
Procedure DisableCom(Port : Integer);
Function ExecD(IsRead, IsBit, Func, Address, Count : Integer; Var Value; Port, Slave : Integer; Var Status : Boolean) : Boolean; STDCALL; 'Modbus.dll' NAME 'ExecD';
Implementation
Function OpenCom(Port, Speed, Parity, Data, Stop : String) : Boolean;
Var
  Ok : Boolean;
Begin
  Result := OpenSerialPort(Port, Speed, Parity, Data, Stop, Ok);
End;
Procedure DisableCom(Port : Integer);
Begin
  CloseSerialPort(Port);
End;
Begin
End.
