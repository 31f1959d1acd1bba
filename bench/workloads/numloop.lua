-- numeric loop with mod and int
local s = 0
for i = 1, 6000000 do
  s = (s + math.floor(i * 7 / 3) + i % 13) % 1000003
end
print(s)
