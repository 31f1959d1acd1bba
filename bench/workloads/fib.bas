10 REM recursive subroutine calls: GOSUB recursion, the argument kept on a stack
20 DIM K(100)
30 P = 0
40 N = 33
50 GOSUB 100
60 PRINT R
70 SYSTEM
100 REM R = fib(N)
110 IF N < 2 THEN R = N : RETURN
120 P = P + 1 : K(P) = N
130 N = N - 1 : GOSUB 100
140 N = K(P) : K(P) = R
150 N = N - 2 : GOSUB 100
160 R = R + K(P) : P = P - 1
170 RETURN
