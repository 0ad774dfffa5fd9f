with open("out.txt", "w") as f:
    for i in range(1, {N} + 1):
        f.write("line %d of %d\n" % (i, {N}))
print({N})
