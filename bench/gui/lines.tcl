# 100,000 line draws into one canvas, shown
wm geometry . 400x300+100+100
canvas .c -width 400 -height 300 -highlightthickness 0
pack .c
for {set i 1} {$i <= 100000} {incr i} {
    .c create line [expr {$i % 400}] 0 0 [expr {$i * 7 % 300}]
}
update
puts [expr {$i - 1}]
# "hold": stay on screen while the harness takes a picture
if {[lindex $argv 0] eq "hold"} { puts drawn; flush stdout; after 10000 }
exit
