# text widget: set as many lines as the argument says, colour words and special characters with
# tags, then change a colour; shown
import sys
size = int(sys.argv[1])
import re
import tkinter
root = tkinter.Tk()
root.geometry("500x400+100+100")
s = tkinter.Scrollbar(root)
t = tkinter.Text(root, yscrollcommand=s.set)
s.config(command=t.yview)
s.pack(side="right", fill="y")
t.pack(fill="both", expand=1)
for tag, colour in (("c1", "#0000ff"), ("c2", "#ff0000"), ("c3", "#00c800"), ("c4", "#b9b9b9"), ("ch", "#c800ff")):
    t.tag_configure(tag, foreground=colour)
words = {"print": "c1", "for": "c1", "next": "c2", "rem": "c3", "x$": "c4"}
parts = []
for i in range(1, size + 1):
    parts.append("for x = 1 to %d : print x$ + (y * 2) rem line %d\n" % (i, i))
t.insert("end", "".join(parts))
special = re.compile(r"[(+]")
word = re.compile(r"[A-Za-z0-9:$]+")
last = int(t.index("end-1c").split(".")[0])
for ln in range(1, last + 1):
    line = t.get("%d.0" % ln, "%d.end" % ln)
    for m in special.finditer(line):
        t.tag_add("ch", "%d.%d" % (ln, m.start()))
    for m in word.finditer(line):
        tag = words.get(m.group().lower())
        if tag:
            t.tag_add(tag, "%d.%d" % (ln, m.start()), "%d.%d" % (ln, m.end()))
t.tag_configure("c1", foreground="#0000c8")
root.update()
print(last, len(t.get("1.0", "end-1c")))
