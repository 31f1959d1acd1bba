# while/if-heavy loop: Collatz lengths
def main():
    total, best, besti = 0, 0, 0
    for i in range(1, 100001):
        n, steps = i, 0
        while n != 1:
            if n % 2 == 0:
                n = n // 2
            else:
                n = 3 * n + 1
            steps = steps + 1
        total = total + steps
        if steps > best:
            best, besti = steps, i
    print(total, best, besti)

main()
