Interface
Uses MVARGLOB,SysPLC,PEdge;
Implementation
Var
Obj0 : PEdge;
Obj1 : PEdge;
Begin
Y:=Obj0(A) And Obj1(B);
End.
