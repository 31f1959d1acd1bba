# numeric loop with mod and int
def main():
    s = 0
    for i in range(1, 6000001):
        s = (s + int(i * 7 / 3) + i % 13) % 1000003
    print(s)

main()
