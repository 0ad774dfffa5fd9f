limit, total = {N}, 0
for n in range(1, limit + 1):
    x = n
    while x != 1:
        if x % 2 == 0:
            x //= 2
        else:
            x = 3 * x + 1
        total += 1
print(total)
