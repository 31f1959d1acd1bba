REM insertion sort over an array
N = 6000
DIM A(N)
X = 12345
FOR I = 1 TO N
  X = (X * 16807) MOD 2147483647
  A(I) = X
NEXT I
FOR I = 2 TO N
  V = A(I)
  J = I - 1
  REM A(0) exists, so evaluating both sides of AND is harmless
  WHILE J >= 1 AND A(J) > V
    A(J + 1) = A(J)
    J = J - 1
  WEND
  A(J + 1) = V
NEXT I
C = 0
FOR I = 1 TO N
  C = (C * 31 + A(I) MOD 1000) MOD 1000003
NEXT I
PRINT C
SYSTEM
