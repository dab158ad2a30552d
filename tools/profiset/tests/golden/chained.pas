Uses MVarglob;
Interface
Type
ProBDiag   = Record
               Length : Byte;
               Value  : Array [1..100] Of Byte;
             End;
Var
  PBKOK      : Boolean=False;
  APExtDiag  : Array [0..255] of ProBdiag;
Procedure  ProfiDial;
Implementation
  Function   SendValue( SlaveNB : Integer; Var DataS,DataR ) : Boolean; STDCALL 'Brvdp.dll';
  Procedure  AfStatuts ( Var Tablo ); STDCALL 'Brvdp.dll';
  Procedure  AfDiag    ( Var Tablo ); STDCALL 'Brvdp.dll';
  Procedure  AfByteDiag( Var Tablo ); STDCALL 'Brvdp.dll';
  Function   OpenComDP : Boolean; STDCALL 'Brvdp.dll';
  Procedure  CloseComDP;          STDCALL 'Brvdp.dll';
Var
  TabloE : Array [0..300] Of Byte;
  TabloS : Array [0..300] Of Byte;
  Ok     : Boolean;
  Cpt    : Integer=1;
  EnRun  : boolean=False;
 
Procedure  ProfiDial;
Begin
  If Start_Prog Then
  Begin
    AfStatuts(ApSlaves);
    AfDiag    (ApDiag);
    AfByteDiag(ApExtDiag);
    PBKOK:=OpenComDp;
  End;
  If EnRun=False Then
  Begin
    EnRun:=True;
    If Cpt=1 Then
    Begin
      Move(QW,TabloS[0],2);
      OK:=SendValue(2,TabloS,TabloE);
      If Ok Then Move(TabloE[0],IW,4);
      If Ok Then Cpt:=Cpt+1;
    End;
    Begin
    End;
    If Cpt=2 Then CPT:=1;
    EnRun:=False;
  End;
  If End_Prog   Then CloseComDp;
End;
Begin
  Profidial;
End.
