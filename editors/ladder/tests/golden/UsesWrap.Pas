Interface
Uses MVARGLOB,SysPLC,ConveyorSpeedController,TemperatureRegulatorUnit,PressureMonitoringModule,ValveSequenceController
,MixerDrive;
Implementation
Var
Obj0 : ConveyorSpeedController;
Obj1 : TemperatureRegulatorUnit;
Obj2 : PressureMonitoringModule;
Obj3 : ValveSequenceController;
Obj4 : MixerDrive;
Begin
Obj0(X);
Obj1(X);
Obj2(X);
Obj3(X);
Obj4(X);
End.
