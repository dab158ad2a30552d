UNIT MVarGlob;
{ The demo project's global PLC variables: every program and watch window reaches them by name. }
INTERFACE
VAR
  TENTHS : INTEGER;       { tenths of a second, counted on BT_100 }
  SECONDS : INTEGER;
  LAMP : BOOLEAN;         { the blinking output }
  BLINKS : INTEGER;       { how often the lamp was switched on }
  LEVEL : INTEGER;        { a tank level that rises and drains, 0 to 1000 }
  FILLING : BOOLEAN;
  PUMP : BOOLEAN;         { set by the ladder Pump while the tank fills and the lamp is off }
  PERCENT : INTEGER;      { LEVEL in percent, from the unit Scale }
  MODE : STRING = 'demo';
IMPLEMENTATION
