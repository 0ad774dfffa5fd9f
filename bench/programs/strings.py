n = {N}
s = ""
for i in range(1, n + 1):
    s = s + chr(97 + (i * 7) % 26)
total = 0
for i in range(len(s)):
    total += ord(s[i:i + 1])
p = s.find("ho")
while p >= 0:
    total += p + 1
    p = s.find("ho", p + 1)
print(len(s), total)
