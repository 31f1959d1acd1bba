REM 2-D array matrix product
N = 220
DIM A(N, N), B(N, N), C(N, N)
FOR I = 1 TO N
  FOR J = 1 TO N
    A(I, J) = (7 * I + 3 * J) MOD 17 - 8
    B(I, J) = (5 * I + 11 * J) MOD 13 - 6
  NEXT J
NEXT I
FOR I = 1 TO N
  FOR J = 1 TO N
    S = 0
    FOR K = 1 TO N
      S = S + A(I, K) * B(K, J)
    NEXT K
    C(I, J) = S
  NEXT J
NEXT I
T = 0
FOR I = 1 TO N
  FOR J = 1 TO N
    T = T + C(I, J) * ((I + J) MOD 7 + 1)
  NEXT J
NEXT I
PRINT T
SYSTEM
