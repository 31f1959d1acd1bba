REM while/if-heavy loop: Collatz lengths
T = 0
B = 0
BI = 0
FOR I = 1 TO 100000
  N = I
  S = 0
  WHILE N <> 1
    IF N MOD 2 = 0 THEN
      N = N / 2
    ELSE
      N = 3 * N + 1
    END IF
    S = S + 1
  WEND
  T = T + S
  IF S > B THEN
    B = S
    BI = I
  END IF
NEXT I
PRINT T; B; BI
SYSTEM
