REM printing 1,000,000 lines to a file
OPEN "lines.txt" FOR OUTPUT AS #1
FOR I = 1 TO 1000000
  PRINT #1, "row"; I
NEXT I
CLOSE #1
PRINT 1000000
SYSTEM
