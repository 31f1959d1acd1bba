-- string building and substring functions
local s, c = "", 0
for i = 1, 600000 do
  s = s .. string.char(65 + i * 7 % 26)
  local l = #s
  c = c + s:sub(i % l + 1, i % l + 1):byte() + s:sub(1, 1):byte() + s:sub(-1):byte()
  if l >= 64 then
    c = (c + (string.find(s, "QX", 1, true) or 0)) % 1000003
    s = s:sub(33)
  end
end
print(c)
