# sieve of Eratosthenes
def main():
    n = 4000000
    f = [False] * (n + 1)
    count = 0
    for i in range(2, n + 1):
        if not f[i]:
            count = count + 1
            if i <= n // i:
                for j in range(i * i, n + 1, i):
                    f[j] = True
    print(count)

main()
