local n = {N}
local s = ""
for i = 1, n do
  s = s .. string.char(97 + (i * 7) % 26)
end
local total = 0
for i = 1, #s do
  total = total + string.byte(string.sub(s, i, i))
end
local p = string.find(s, "ho", 1, true)
while p do
  total = total + p
  p = string.find(s, "ho", p + 1, true)
end
print(#s .. " " .. total)
