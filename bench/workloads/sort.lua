-- insertion sort over an array
local n = 6000
local a = {}
local x = 12345
for i = 1, n do
  x = x * 16807 % 2147483647
  a[i] = x
end
for i = 2, n do
  local v = a[i]
  local j = i - 1
  while j >= 1 and a[j] > v do
    a[j + 1] = a[j]
    j = j - 1
  end
  a[j + 1] = v
end
local c = 0
for i = 1, n do
  c = (c * 31 + a[i] % 1000) % 1000003
end
print(c)
