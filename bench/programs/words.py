n = {N}
seed = 1
text, chunk = "", ""
for i in range(1, n + 1):
    seed = (seed * 75 + 74) % 65537
    chunk = chunk + "w" + str(seed % 300) + " "
    if i % 1000 == 0:
        text = text + chunk
        chunk = ""
text = text + chunk
words = text.split()
seen, times, distinct = [], [], 0
for w in words:
    found = 0
    for j in range(distinct):
        if seen[j] == w:
            found = j + 1
            break
    if found == 0:
        seen.append(w)
        times.append(0)
        distinct += 1
        found = distinct
    times[found - 1] += 1
sevens = sum(t for s, t in zip(seen, times) if "7" in s)
check = sum(t * (j + 1) for j, t in enumerate(times))
print(len(words), distinct, sevens, check)
