REM sieve of Eratosthenes
N = 4000000
DIM F(N)
C = 0
FOR I = 2 TO N
  IF F(I) = 0 THEN
    C = C + 1
    IF I <= INT(N / I) THEN
      FOR J = I * I TO N STEP I
        F(J) = 1
      NEXT J
    END IF
  END IF
NEXT I
PRINT C
SYSTEM
