REM string building and substring functions
S$ = ""
C = 0
FOR I = 1 TO 600000
  S$ = S$ + CHR$(65 + (I * 7) MOD 26)
  L = LEN(S$)
  C = C + ASC(MID$(S$, I MOD L + 1, 1)) + ASC(LEFT$(S$, 1)) + ASC(RIGHT$(S$, 1))
  IF L >= 64 THEN
    REM two statements: this interpreter drops INSTR inside a parenthesised MOD
    C = C + INSTR(S$, "QX")
    C = C MOD 1000003
    S$ = MID$(S$, 33)
  END IF
NEXT I
PRINT C
SYSTEM
