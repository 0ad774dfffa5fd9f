local size, maxiter, total = {N}, 100, 0
for y = 0, size - 1 do
  local ci = y * 2.0 / size - 1.0
  for x = 0, size - 1 do
    local cr = x * 3.0 / size - 2.0
    local zr, zi, k = 0.0, 0.0, 0
    while k < maxiter and zr * zr + zi * zi <= 4.0 do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      k = k + 1
    end
    total = total + k
  end
end
print(total)
