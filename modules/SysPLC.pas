Unit SysPLC;
{ The library unit that every generated ladder and grafcet unit uses. The power-flow word POTENTIEL,
  COMPUTE2 to COMPUTE16 and DIFFUSE belong to the system unit; this unit is where the project's
  shared PLC declarations of the library live. }
Interface
Implementation
Begin
End.
