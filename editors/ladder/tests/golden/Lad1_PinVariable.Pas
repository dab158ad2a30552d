Interface
Uses MVARGLOB,SysPLC,Timer;
Var
Lad1_37 : Integer;
Implementation
Var
Obj0 : Timer;
Begin
Potentiel:=-1;
Compute2(Start,False);
Compute2(True,False);
Compute2(True,True);
Obj0(Potentiel.0,100,Lamp,Lad1_37);
Potentiel.0:=Lamp;
Compute2(True,False);
Lamp:=Potentiel.0;
End.
