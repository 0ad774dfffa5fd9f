n = {N}
a = [[0.0] * (n + 1) for _ in range(n + 1)]
b = [[0.0] * (n + 1) for _ in range(n + 1)]
c = [[0.0] * (n + 1) for _ in range(n + 1)]
for i in range(1, n + 1):
    for j in range(1, n + 1):
        a[i][j] = (i + j) % 7 + 1
        b[i][j] = (i * j) % 5 + 1
for i in range(1, n + 1):
    for j in range(1, n + 1):
        s = 0
        for k in range(1, n + 1):
            s = s + a[i][k] * b[k][j]
        c[i][j] = s
total = 0
for i in range(1, n + 1):
    for j in range(1, n + 1):
        total = total + c[i][j] * ((i + 2 * j) % 3)
print(n, int(total))
