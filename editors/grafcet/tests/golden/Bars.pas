Interface
Uses MVarglob,SysPLC;
Implementation
Var MemET : Array [0..5] Of Boolean;
Var TStep : Array [0..5] Of Integer;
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
  For I:=0 to 5 Do
  If Bars[I] Then Exit;
  Result:=False;
End;
Procedure Etape0;
Begin
Start_Step:=Not(MemEt[0]);
Bars[0]:=True;
Step_Temps(0);

End;
Procedure Etape1;
Begin
Start_Step:=Not(MemEt[1]);
Bars[1]:=True;
Step_Temps(1);

End;
Procedure Etape2;
Begin
Start_Step:=Not(MemEt[2]);
Bars[2]:=True;
Step_Temps(2);

End;
Procedure Etape3;
Begin
Start_Step:=Not(MemEt[3]);
Bars[3]:=True;
Step_Temps(3);

End;
Procedure Etape4;
Begin
Start_Step:=Not(MemEt[4]);
Bars[4]:=True;
Step_Temps(4);

End;
Procedure Etape5;
Begin
Start_Step:=Not(MemEt[5]);
Bars[5]:=True;
Step_Temps(5);

End;
Begin
If Start_Prog Then A_Chaud:=Dem_Chaud;
Potentiel:=0;
Potentiel.0:=Bars[0];
If Start_Prog And Not(A_Chaud) Then Bars[0]:=True;
If Potentiel.0 Then 
 Etape0;
Potentiel.1:=False;
Potentiel.0:=MemET[0] And (A);
Potentiel.1:=MemET[0] And (B);
If (Potentiel.0) Or (Bars[1]) Then 
Begin
Etape1;
Bars[0]:=False;
End;
If (Potentiel.1) Or (Bars[2]) Then 
Begin
Etape2;
Bars[0]:=False;
End;
Potentiel.0:=MemET[1] And (C);
Potentiel.1:=MemET[2] And (D);
Diffuse(3);
If (Potentiel.0) Or (Bars[3]) Then 
Begin
Etape3;
Bars[1]:=False;
Bars[2]:=False;
End;
Potentiel.1:=False;
Potentiel.0:=MemET[3] And (E);
Diffuse(3);
If (Potentiel.0) Or (Bars[4]) Then 
Begin
Etape4;
Bars[3]:=False;
End;
If (Potentiel.1) Or (Bars[5]) Then 
Begin
Etape5;
Bars[3]:=False;
End;
Potentiel.0:=MemET[4];
Potentiel.1:=MemET[5];
Potentiel.0:=IsEt(3) And (F);
If Potentiel.0 Then 
Begin
 Etape0;
Bars[4]:=False;
Bars[5]:=False;
Potentiel.0:=False;
End;
Potentiel:=0;
Potentiel.0:=Bars[0];
Move(Bars,MemET,6);
Move(TStep,TBars,24);
A_Chaud:=False;
End.
