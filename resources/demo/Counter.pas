PROGRAM Counter;
{ Counts tenths and seconds on the 100 ms time base. }
USES MVarGlob;
BEGIN
  IF BT_100 = 1 THEN
  BEGIN
    TENTHS := TENTHS + 1;
    IF TENTHS MOD 10 = 0 THEN SECONDS := SECONDS + 1;
  END;
END.
