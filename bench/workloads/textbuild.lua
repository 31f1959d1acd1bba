-- a long text built one line at a time
local t = ""
for i = 1, 20000 do
  t = t .. "row " .. i .. "\n"
end
print(#t, (string.find(t, "row 12345\n", 1, true)))
