-- sieve of Eratosthenes
local n = 4000000
local f = {}
for i = 1, n do f[i] = false end
local count = 0
for i = 2, n do
  if not f[i] then
    count = count + 1
    if i <= n // i then
      for j = i * i, n, i do f[j] = true end
    end
  end
end
print(count)
