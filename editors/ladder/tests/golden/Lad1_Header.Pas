Interface
Uses MVARGLOB,SysPLC;
Implementation
Begin
Y:=A And Not(B);
End.
