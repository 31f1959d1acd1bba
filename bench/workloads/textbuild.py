# a long text built one line at a time
def main():
    t = ""
    for i in range(1, 20001):
        t += "row " + str(i) + "\n"
    print(len(t), t.find("row 12345\n") + 1)

main()
