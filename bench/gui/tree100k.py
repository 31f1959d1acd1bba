# ttk.Treeview insert of 100,000 top-level rows, shown
import tkinter
from tkinter import ttk
root = tkinter.Tk()
root.geometry("300x300+100+100")
s = tkinter.Scrollbar(root)
t = ttk.Treeview(root, show="tree", yscrollcommand=s.set)
s.config(command=t.yview)
s.pack(side="right", fill="y")
t.pack(fill="both", expand=1)
for i in range(1, 100001):
    last = t.insert("", "end", text="row %d" % i)
root.update()
print(len(t.get_children("")), t.item(last, "text"))
