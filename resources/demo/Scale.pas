UNIT Scale;
{ A library unit that the program Tank uses. }
INTERFACE
FUNCTION ToPercent(Value, Range : INTEGER) : INTEGER;
IMPLEMENTATION
FUNCTION ToPercent(Value, Range : INTEGER) : INTEGER;
BEGIN
  IF Range = 0 THEN RESULT := 0
  ELSE RESULT := Value * 100 DIV Range;
END;
