local n = {N}
local seed = 1
local text, chunk = "", ""
for i = 1, n do
  seed = (seed * 75 + 74) % 65537
  chunk = chunk .. "w" .. (seed % 300) .. " "
  if i % 1000 == 0 then
    text = text .. chunk
    chunk = ""
  end
end
text = text .. chunk
local words = {}
for w in string.gmatch(text, "%S+") do words[#words + 1] = w end
local seen, times, distinct = {}, {}, 0
for i = 1, #words do
  local w = words[i]
  local found = 0
  for j = 1, distinct do
    if seen[j] == w then found = j break end
  end
  if found == 0 then
    distinct = distinct + 1
    seen[distinct] = w
    times[distinct] = 0
    found = distinct
  end
  times[found] = times[found] + 1
end
local sevens, check = 0, 0
for j = 1, distinct do
  if string.find(seen[j], "7", 1, true) then sevens = sevens + times[j] end
  check = check + times[j] * j
end
print(string.format("%d %d %d %d", #words, distinct, sevens, check))
