local n = {N}
local a, b, c = {}, {}, {}
for i = 1, n do
  a[i], b[i], c[i] = {}, {}, {}
  for j = 1, n do
    a[i][j] = (i + j) % 7 + 1
    b[i][j] = (i * j) % 5 + 1
  end
end
for i = 1, n do
  for j = 1, n do
    local s = 0
    for k = 1, n do
      s = s + a[i][k] * b[k][j]
    end
    c[i][j] = s
  end
end
local total = 0
for i = 1, n do
  for j = 1, n do
    total = total + c[i][j] * ((i + 2 * j) % 3)
  end
end
print(string.format("%d %d", n, total))
