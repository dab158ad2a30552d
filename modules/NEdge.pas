Unit NEdge;
{ Falling edge: an instance called with a Boolean gives True on the one scan in which that value
  changes from True to False. }
Interface
SObject Function NEdge(Entry : Boolean) : Boolean;
Implementation
SObject Function NEdge(Entry : Boolean) : Boolean;
Var
  Previous : Boolean;
Begin
  Result := Previous And Not(Entry);
  Previous := Entry;
End;
Begin
End.
