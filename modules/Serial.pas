Unit Serial;
{ Serial ports 1 to 16 of the run-time: open with a speed, parity, data bits and stop bits given as
  texts, send a text, test and read received bytes, queue counts, close after draining. The routines
  are the run-time's native library Serial.dll; every wait in them is bounded. }
Interface
Function OpenSerialPort(Port, Speed, Parity, Data, Stop : String; Var Ok : Boolean) : Boolean; STDCALL; 'Serial.dll' NAME 'OpenSerialPort';
Procedure CloseSerialPort(Port : Integer); STDCALL; 'Serial.dll' NAME 'CloseSerialPort';
Procedure SendSerialString(Port : Integer; Text : String); STDCALL; 'Serial.dll' NAME 'SendSerialString';
Function SerialCharAvailable(Port : Integer) : Boolean; STDCALL; 'Serial.dll' NAME 'SerialCharAvailable';
Function ReadSerialChar(Port : Integer) : Byte; STDCALL; 'Serial.dll' NAME 'ReadSerialChar';
Function SerialQueueCount(Port : Integer; Which : Char) : Word; STDCALL; 'Serial.dll' NAME 'SerialQueueCount';
Procedure PurgeSerialInput(Port : Integer); STDCALL; 'Serial.dll' NAME 'PurgeSerialInput';
Implementation
Begin
End.
