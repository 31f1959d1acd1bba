# start, open a window, draw a line, quit
import tkinter
root = tkinter.Tk()
root.geometry("400x300+100+100")
c = tkinter.Canvas(root, width=400, height=300, highlightthickness=0)
c.pack()
c.create_line(0, 0, 399, 299)
root.update()
print(1)
# "hold": stay on screen while the harness takes a picture
import sys, time
if sys.argv[1:] == ["hold"]:
    print("drawn", flush=True)
    time.sleep(10)
