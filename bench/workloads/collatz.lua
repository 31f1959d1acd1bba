-- while/if-heavy loop: Collatz lengths
local total, best, besti = 0, 0, 0
for i = 1, 100000 do
  local n, steps = i, 0
  while n ~= 1 do
    if n % 2 == 0 then
      n = n // 2
    else
      n = 3 * n + 1
    end
    steps = steps + 1
  end
  total = total + steps
  if steps > best then
    best, besti = steps, i
  end
end
print(total, best, besti)
