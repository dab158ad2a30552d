PROGRAM Tank;
{ Fills a tank to 1000 and drains it to 0, again and again, on the 100 ms time base; PERCENT comes
  from ToPercent of the unit Scale. }
USES MVarGlob, Scale;
BEGIN
  IF START_PROG THEN FILLING := TRUE;
  IF BT_100 = 1 THEN
  BEGIN
    IF FILLING THEN LEVEL := LEVEL + 20 ELSE LEVEL := LEVEL - 15;
    IF LEVEL >= 1000 THEN FILLING := FALSE;
    IF LEVEL <= 0 THEN FILLING := TRUE;
  END;
  PERCENT := ToPercent(LEVEL, 1000);
END.
