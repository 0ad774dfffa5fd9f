local f = io.open("out.txt", "w")
for i = 1, {N} do
  f:write("line ", i, " of ", {N}, "\n")
end
f:close()
print({N})
