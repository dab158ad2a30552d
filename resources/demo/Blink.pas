PROGRAM Blink;
{ Toggles the output LAMP every 700 ms. }
USES MVarGlob;
VAR Ticks : INTEGER;
BEGIN
  IF START_PROG THEN LAMP := FALSE;
  IF BT_100 = 1 THEN
  BEGIN
    Ticks := Ticks + 1;
    IF Ticks >= 7 THEN
    BEGIN
      Ticks := 0;
      LAMP := NOT(LAMP);
      IF LAMP THEN BLINKS := BLINKS + 1;
    END;
  END;
END.
