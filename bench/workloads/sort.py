# insertion sort over an array
def main():
    n = 6000
    a = [0] * (n + 1)
    x = 12345
    for i in range(1, n + 1):
        x = x * 16807 % 2147483647
        a[i] = x
    for i in range(2, n + 1):
        v = a[i]
        j = i - 1
        while j >= 1 and a[j] > v:
            a[j + 1] = a[j]
            j = j - 1
        a[j + 1] = v
    c = 0
    for i in range(1, n + 1):
        c = (c * 31 + a[i] % 1000) % 1000003
    print(c)

main()
