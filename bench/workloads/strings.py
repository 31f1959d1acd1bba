# string building and substring functions
def main():
    s, c = "", 0
    for i in range(1, 600001):
        s = s + chr(65 + i * 7 % 26)
        l = len(s)
        c = c + ord(s[i % l:i % l + 1]) + ord(s[:1]) + ord(s[-1:])
        if l >= 64:
            c = (c + s.find("QX") + 1) % 1000003
            s = s[32:]
    print(c)

main()
