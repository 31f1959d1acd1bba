# printing 1,000,000 lines to a file
def main():
    with open("lines.txt", "w") as f:
        for i in range(1, 1000001):
            print("row", i, file=f)
    print(1000000)

main()
