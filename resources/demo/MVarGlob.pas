UNIT
Interface
VAR
 TENTHS : Integer;  {** tenths of a second, counted on BT_100 **}
 SECONDS : Integer;
 LAMP : Boolean;  {** the blinking output **}
 BLINKS : Integer;  {** how often the lamp was switched on **}
 LEVEL : Integer;  {** a tank level that rises and drains, 0 to 1000 **}
 FILLING : Boolean;
 PUMP : Boolean;  {** set by the ladder Pump while the tank fills and the lamp is off **}
 PERCENT : Integer;  {** LEVEL in percent, from the unit Scale **}
 MODE : String ='demo';
BEGIN
END.
