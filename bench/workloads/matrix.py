# 2-D array matrix product
def main():
    n = 220
    a = [[0] * (n + 1) for _ in range(n + 1)]
    b = [[0] * (n + 1) for _ in range(n + 1)]
    c = [[0] * (n + 1) for _ in range(n + 1)]
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            a[i][j] = (7 * i + 3 * j) % 17 - 8
            b[i][j] = (5 * i + 11 * j) % 13 - 6
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            s = 0
            for k in range(1, n + 1):
                s = s + a[i][k] * b[k][j]
            c[i][j] = s
    t = 0
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            t = t + c[i][j] * ((i + j) % 7 + 1)
    print(t)

main()
