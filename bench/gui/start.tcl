# start, open a window, draw a line, quit
wm geometry . 400x300+100+100
canvas .c -width 400 -height 300 -highlightthickness 0
pack .c
.c create line 0 0 399 299
update
puts 1
# "hold": stay on screen while the harness takes a picture
if {[lindex $argv 0] eq "hold"} { puts drawn; flush stdout; after 10000 }
exit
