# listbox insert of as many rows as the argument says, shown
import sys
size = int(sys.argv[1])
import tkinter
root = tkinter.Tk()
root.geometry("300x300+100+100")
s = tkinter.Scrollbar(root)
l = tkinter.Listbox(root, yscrollcommand=s.set)
s.config(command=l.yview)
s.pack(side="right", fill="y")
l.pack(fill="both", expand=1)
for i in range(1, size + 1):
    l.insert("end", "row %d" % i)
root.update()
print(l.size(), l.get("end"))
