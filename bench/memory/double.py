# a string of 104,857,600 bytes built by doubling
a = "0123456789" * 10
for i in range(20):
    a = a + a
print(len(a))
