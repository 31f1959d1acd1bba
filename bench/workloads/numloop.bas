REM numeric loop with mod and int
S = 0
FOR I = 1 TO 6000000
  S = (S + INT(I * 7 / 3) + I MOD 13) MOD 1000003
NEXT I
PRINT S
SYSTEM
