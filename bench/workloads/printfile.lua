-- printing 1,000,000 lines to a file
local f = io.open("lines.txt", "w")
for i = 1, 1000000 do
  f:write("row ", i, "\n")
end
f:close()
print(1000000)
