Unit PEdge;
{ Rising edge: an instance called with a Boolean gives True on the one scan in which that value
  changes from False to True. The instance data starts at zero, so a value that is True from the
  first scan gives one edge. }
Interface
SObject Function PEdge(Entry : Boolean) : Boolean;
Implementation
SObject Function PEdge(Entry : Boolean) : Boolean;
Var
  Previous : Boolean;
Begin
  Result := Entry And Not(Previous);
  Previous := Entry;
End;
Begin
End.
