10 REM Strings hold at most about 5000 characters here: the text is built
20 REM and scanned in chunks of {L}, a multiple of the pattern's period 26.
30 N = {N}: L = {L}: TOTAL = 0
40 FOR C = 0 TO N / L - 1
50 S$ = ""
60 FOR I = 1 TO L
70 S$ = S$ + CHR$(97 + ((I * 7) MOD 26))
80 NEXT I
90 FOR I = 1 TO LEN(S$)
100 TOTAL = TOTAL + ASC(MID$(S$, I, 1))
110 NEXT I
120 P = INSTR(1, S$, "ho")
130 WHILE P > 0
140 TOTAL = TOTAL + P + C * L
150 P = INSTR(P + 1, S$, "ho")
160 WEND
170 NEXT C
180 PRINT N; TOTAL
190 SYSTEM
