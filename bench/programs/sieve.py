limit = {N}
composite = [0] * (limit + 1)
found = 0
for i in range(2, limit + 1):
    if composite[i] == 0:
        found += 1
        for j in range(i * i, limit + 1, i):
            composite[j] = 1
print(found)
