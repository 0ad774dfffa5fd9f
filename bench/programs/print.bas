10 OPEN "O", #1, "out.txt"
20 FOR I = 1 TO {N}
30 PRINT #1, "line "; MID$(STR$(I), 2); " of {N}"
40 NEXT I
50 CLOSE #1
60 PRINT {N}
70 SYSTEM
