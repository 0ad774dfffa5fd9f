import sys
sys.setrecursionlimit(10000)
def reverse(s):
    if len(s) <= 1:
        return s
    half = len(s) // 2
    return reverse(s[half:]) + reverse(s[:half])
n = {N}
base = "the quick brown fox jumps over the lazy dog 0123456789"
check = 0
for i in range(1, n + 1):
    r = reverse(base + chr(65 + i % 26))
    check = check + ord(r[0]) * (i % 7) + len(r)
print(n, check)
