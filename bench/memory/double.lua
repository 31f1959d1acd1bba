-- a string of 104,857,600 bytes built by doubling
local a = string.rep("0123456789", 10)
for i = 1, 20 do a = a .. a end
print(#a)
