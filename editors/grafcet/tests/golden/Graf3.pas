Interface
Uses MVarglob,SysPLC;
Implementation
Var MemET : Array [0..1] Of Boolean;
Var TStep : Array [0..1] Of Integer;
    Start_Step :Boolean;
    A_Chaud    :Boolean;
Procedure Step_Temps( N : Integer);
Begin
 If Start_Step Then TStep[N]:=0;
 TStep[N]:=TStep[N]+Bt_100;
End;
Function Dem_Chaud : Boolean;
Var I : Integer;
Begin
  Result:=True;
  For I:=0 to 1 Do
  If Graf3[I] Then Exit;
  Result:=False;
End;
Procedure Etape0;
Begin
Start_Step:=Not(MemEt[0]);
Graf3[0]:=True;
Step_Temps(0);
Lamp:=True;
End;
Procedure Etape1;
Begin
Start_Step:=Not(MemEt[1]);
Graf3[1]:=True;
Step_Temps(1);
Motor:=True;
End;
Begin
If Start_Prog Then A_Chaud:=Dem_Chaud;
Potentiel:=0;
Potentiel.0:=Graf3[0];
If Start_Prog And Not(A_Chaud) Then Graf3[0]:=True;
If Potentiel.0 Then 
 Etape0;
Potentiel.0:=MemET[0] And (Button);
If (Potentiel.0) Or (Graf3[1]) Then 
Begin
Etape1;
Graf3[0]:=False;
End;
Potentiel:=0;
Potentiel.0:=Graf3[0];
Move(Graf3,MemET,2);
Move(TStep,TGraf3,8);
A_Chaud:=False;
End.
