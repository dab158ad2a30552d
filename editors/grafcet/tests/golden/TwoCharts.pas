Interface
Uses MVarglob,SysPLC;
Implementation
Var MemET : Array [0..2] Of Boolean;
Var TStep : Array [0..2] Of Integer;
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
  For I:=0 to 2 Do
  If TwoCharts[I] Then Exit;
  Result:=False;
End;
Procedure Etape0;
Begin
Start_Step:=Not(MemEt[0]);
TwoCharts[0]:=True;
Step_Temps(0);
Lamp:=True;
End;
Procedure Etape2;
Begin
Start_Step:=Not(MemEt[2]);
TwoCharts[2]:=True;
Step_Temps(2);

End;
Procedure Etape1;
Begin
Start_Step:=Not(MemEt[1]);
TwoCharts[1]:=True;
Step_Temps(1);
Motor:=True;
End;
Begin
If Start_Prog Then A_Chaud:=Dem_Chaud;
Potentiel:=0;
Potentiel.0:=TwoCharts[0];
If Start_Prog And Not(A_Chaud) Then TwoCharts[0]:=True;
If Potentiel.0 Then 
 Etape0;
Potentiel.0:=MemET[0] And (Button);
If (Potentiel.0) Or (TwoCharts[1]) Then 
Begin
Etape1;
TwoCharts[0]:=False;
End;
Potentiel:=0;
Potentiel.0:=TwoCharts[2];
If Start_Prog And Not(A_Chaud) Then TwoCharts[2]:=True;
If Potentiel.0 Then 
 Etape2;
Potentiel.0:=MemET[2] And (True);
If Potentiel.0 Then 
Begin
 Etape2;
TwoCharts[2]:=False;
Potentiel.0:=False;
End;
Potentiel:=0;
Potentiel.0:=TwoCharts[0];
Move(TwoCharts,MemET,3);
Move(TStep,TTwoCharts,12);
A_Chaud:=False;
End.
