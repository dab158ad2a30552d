Unit threads;
{ Named by the generated Modbus TCP units. Their background work runs on the threads of the
  run-time's native library OpenModbus.dll (see the unit OpenModbus), so this unit declares nothing. }
Interface
Implementation
Begin
End.
