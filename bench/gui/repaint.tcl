# A canvas holding 100,000 lines, resized 20 times, each time shown
wm geometry . 400x300+100+100
canvas .c -highlightthickness 0
pack .c -fill both -expand 1
for {set i 1} {$i <= 100000} {incr i} {
    .c create line [expr {$i % 400}] 0 0 [expr {$i * 7 % 300}]
}
update
for {set i 1} {$i <= 20} {incr i} {
    wm geometry . [expr {300 + $i % 2 * 99}]x[expr {200 + $i % 2 * 99}]
    update
    after 50
}
puts [expr {$i - 1}]
# "hold": stay on screen while the harness takes a picture
if {[lindex $argv 0] eq "hold"} { puts drawn; flush stdout; after 10000 }
exit
