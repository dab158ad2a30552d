Unit OpenModbus;
{ The Modbus TCP client of the generated Modbus TCP units (PCOPENMODBUS and the others). The network
  work is done by the run-time's native library OpenModbus.dll, off the scan: no call waits on the
  network. A connection is made by a thread of the library; each connection has a worker thread that
  carries out the exchanges the scan posts, one at a time, each bounded by a reply timeout of 1 s; a
  connection whose reply does not come in time is broken, and the next attempt to that server waits 1 s.

  Every request routine takes (Socket, Address, Count, Slave, Data, First):
    Socket  : the handle from OuvreConnexion;
    Address : the first Modbus address (0 to 65535), Count the number of elements from it;
    Slave   : the unit identifier (0 to 255);
    Data    : the first element of the PLC variable; words are Word elements (2 bytes, one register
              each), bits Boolean elements (1 byte each: a read writes 0 or 1, a write sends anything
              but 0 as on);
    First   : True on the unit's first scan; not needed here, as each request keeps its own state in its
              connection (a read/write request reads before its first write on each connection).
  A request's calls come in runs: a call that does not follow the request's call in the previous scan
  (a request gated by a command, or skipped behind a failed one) starts a new run, and so does a call
  with other Data right after the call that reported a write done (a command set again between two
  scans); only exchanges posted in the current run count. Each call hands the run's last finished
  read to Data, posts the next exchange when none is under way (a write takes Data as it is at that
  call; the call that reports a write done posts none while Data holds what it wrote, so a command
  writes once) and returns the status of the run's last finished exchange: 0 done, 1 to 255 the
  server's exception code, -1 no connection (or broken), -2 a request out of range (Count beyond the
  function's limit, Address + Count beyond 65536), -3 no exchange of the run has finished yet. So 0
  means that this request's own exchange succeeded, and a command is reset only then.
  FermeConnexion releases a working connection for 1 s, in which it exchanges nothing: OuvreConnexion
  to the same server takes it back with its requests, so the reconnection after a refused request
  makes no new connection; OuvreConnexion to another server closes it at once.

  Routine                 function code               Data               Count
  LectureMotsInterne      3  read holding registers   Word elements      1 to 125
  LectureStatuts          4  read input registers     Word elements      1 to 125
  EcritureMots            16 write registers          Word elements      1 to 123
  EcritureUnMot           6  write one register       the first Word     1
  LectureBitsInterne      1  read coils               Boolean elements   1 to 2000
  LectureBits             2  read discrete inputs     Boolean elements   1 to 2000
  EcritureBits            15 write coils              Boolean elements   1 to 1968
  EcritureUnBit           5  write one coil           the first Boolean  1
  S_LectureMots (object)  3, or 16 when the PLC changed its words since the last exchange (1 to 123)
  S_LectureBits (object)  1, or 15 when the PLC changed its Booleans since the last exchange (1 to 1968)
  A read/write object drops a read that finished after the PLC changed the data: its write follows. }
Interface
Function OuvreConnexion(Adresse : String; Port : Integer; Var Socket : Integer) : Boolean;
Procedure FermeConnexion(Socket : Integer);
Function GetTick : Integer;
Function LectureMotsInterne(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function LectureStatuts(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function EcritureMots(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function EcritureUnMot(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function LectureBitsInterne(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function LectureBits(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function EcritureBits(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Function EcritureUnBit(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
SObject Function S_LectureMots(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
SObject Function S_LectureBits(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Implementation
{ The native entries; Kind is the function code, 101 and 103 the read/write bits and words. }
Function OmConnect(Adresse : String; Port : Integer; Var Socket : Integer) : Boolean; StdCall; 'OpenModbus.dll' Name 'OmConnect';
Procedure OmClose(Socket : Integer); StdCall; 'OpenModbus.dll' Name 'OmClose';
Function OmRequest(Socket, Kind, Adresse, Nombre, Esclave : Integer; Var Data) : Integer; StdCall; 'OpenModbus.dll' Name 'OmRequest';
Function OmTick : Integer; StdCall; 'OpenModbus.dll' Name 'OmTick';

{ True once connected, with Socket its handle; False (Socket 0) while the connection is being made. }
Function OuvreConnexion(Adresse : String; Port : Integer; Var Socket : Integer) : Boolean;
Begin
  Result := OmConnect(Adresse, Port, Socket);
End;

Procedure FermeConnexion(Socket : Integer);
Begin
  OmClose(Socket);
End;

{ A millisecond tick. }
Function GetTick : Integer;
Begin
  Result := OmTick;
End;

Function LectureMotsInterne(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 3, Adresse, Nombre, Esclave, Data);
End;

Function LectureStatuts(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 4, Adresse, Nombre, Esclave, Data);
End;

Function EcritureMots(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 16, Adresse, Nombre, Esclave, Data);
End;

Function EcritureUnMot(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 6, Adresse, Nombre, Esclave, Data);
End;

Function LectureBitsInterne(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 1, Adresse, Nombre, Esclave, Data);
End;

Function LectureBits(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 2, Adresse, Nombre, Esclave, Data);
End;

Function EcritureBits(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 15, Adresse, Nombre, Esclave, Data);
End;

Function EcritureUnBit(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 5, Adresse, Nombre, Esclave, Data);
End;

SObject Function S_LectureMots(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 103, Adresse, Nombre, Esclave, Data);
End;

SObject Function S_LectureBits(Socket, Adresse, Nombre, Esclave : Integer; Var Data; Premier : Boolean) : Integer;
Begin
  Result := OmRequest(Socket, 101, Adresse, Nombre, Esclave, Data);
End;

Begin
End.
