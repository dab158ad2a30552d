Interface
Uses MVARGLOB,SysPLC;
Implementation
Begin
Y:=A And Not(B);
Y:=False;
If A Then S1:=True;
End.
