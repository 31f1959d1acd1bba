# A canvas holding 100,000 lines, resized 20 times, each time shown
import time
import tkinter
root = tkinter.Tk()
root.geometry("400x300+100+100")
c = tkinter.Canvas(root, highlightthickness=0)
c.pack(fill="both", expand=1)
for i in range(1, 100001):
    c.create_line(i % 400, 0, 0, i * 7 % 300)
root.update()
for i in range(1, 21):
    root.geometry("%dx%d" % (300 + i % 2 * 99, 200 + i % 2 * 99))
    root.update()
    time.sleep(0.05)
print(20)
# "hold": stay on screen while the harness takes a picture
import sys, time
if sys.argv[1:] == ["hold"]:
    print("drawn", flush=True)
    time.sleep(10)
