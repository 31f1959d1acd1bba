-- 2-D array matrix product
local n = 220
local a, b, c = {}, {}, {}
for i = 1, n do
  a[i], b[i], c[i] = {}, {}, {}
  for j = 1, n do
    a[i][j] = (7 * i + 3 * j) % 17 - 8
    b[i][j] = (5 * i + 11 * j) % 13 - 6
  end
end
for i = 1, n do
  for j = 1, n do
    local s = 0
    for k = 1, n do
      s = s + a[i][k] * b[k][j]
    end
    c[i][j] = s
  end
end
local t = 0
for i = 1, n do
  for j = 1, n do
    t = t + c[i][j] * ((i + j) % 7 + 1)
  end
end
print(t)
