local limit = {N}
local composite = {}
for i = 0, limit do composite[i] = 0 end
local found = 0
for i = 2, limit do
  if composite[i] == 0 then
    found = found + 1
    for j = i * i, limit, i do composite[j] = 1 end
  end
end
print(found)
