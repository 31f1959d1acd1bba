# 100,000 line draws into one canvas, shown
import tkinter
root = tkinter.Tk()
root.geometry("400x300+100+100")
c = tkinter.Canvas(root, width=400, height=300, highlightthickness=0)
c.pack()
for i in range(1, 100001):
    c.create_line(i % 400, 0, 0, i * 7 % 300)
root.update()
print(100000)
# "hold": stay on screen while the harness takes a picture
import sys, time
if sys.argv[1:] == ["hold"]:
    print("drawn", flush=True)
    time.sleep(10)
