# 1,000 buttons in a grid of 40 by 25
import tkinter
root = tkinter.Tk()
root.geometry("1000x600+50+50")
for i in range(1000):
    b = tkinter.Button(root, text=str(i), padx=0, pady=0)
    b.place(x=i % 40 * 25, y=i // 40 * 24, width=25, height=23)
root.update()
print(1000)
