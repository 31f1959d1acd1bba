# ttk.Combobox with 100,000 items (collected in a list, then set), shown
import tkinter
from tkinter import ttk
root = tkinter.Tk()
root.geometry("300x100+100+100")
items = []
for i in range(1, 100001):
    items.append("row %d" % i)
d = ttk.Combobox(root, values=items)
d.current(0)
d.place(x=10, y=10, width=280)
root.update()
v = d.cget("values")
print(len(v), v[-1])
