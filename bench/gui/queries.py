# 10,000 GUI queries in a loop: the width of a widget
import tkinter
root = tkinter.Tk()
root.geometry("400x300+100+100")
v = tkinter.Frame(root, width=400, height=300)
v.place(x=0, y=0)
root.update()
s = 0
for i in range(10000):
    s += v.winfo_width()
print(10000, s // 10000)
