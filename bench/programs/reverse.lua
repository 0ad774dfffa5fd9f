local function reverse(s)
  if #s <= 1 then return s end
  local half = #s // 2
  return reverse(string.sub(s, half + 1)) .. reverse(string.sub(s, 1, half))
end
local n = {N}
local base = "the quick brown fox jumps over the lazy dog 0123456789"
local check = 0
for i = 1, n do
  local r = reverse(base .. string.char(65 + i % 26))
  check = check + string.byte(r, 1) * (i % 7) + #r
end
print(string.format("%d %d", n, check))
