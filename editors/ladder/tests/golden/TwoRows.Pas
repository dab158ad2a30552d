Interface
Uses MVARGLOB,SysPLC;
Implementation
Begin
Potentiel:=-1;
Compute2(C,D);
Diffuse(3);
Compute2(True,False);
Z:=Potentiel.0;
End.
