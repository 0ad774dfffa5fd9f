10 REM No recursion with locals: fib(N) into R, N saved on an explicit stack.
20 DIM ST(200)
30 SP = 0: N = {N}: GOSUB 100: PRINT R
40 SYSTEM
100 IF N < 2 THEN R = N: RETURN
110 SP = SP + 1: ST(SP) = N
120 N = N - 1: GOSUB 100
130 N = ST(SP): ST(SP) = R
140 N = N - 2: GOSUB 100
150 R = ST(SP) + R: SP = SP - 1
160 RETURN
