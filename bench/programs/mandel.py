size, maxiter, total = {N}, 100, 0
for y in range(size):
    ci = y * 2.0 / size - 1.0
    for x in range(size):
        cr = x * 3.0 / size - 2.0
        zr, zi, k = 0.0, 0.0, 0
        while k < maxiter and zr * zr + zi * zi <= 4.0:
            t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            k += 1
        total += k
print(total)
