# 1,000 buttons in a grid of 40 by 25
wm geometry . 1000x600+50+50
for {set i 0} {$i < 1000} {incr i} {
    button .b$i -text $i -padx 0 -pady 0
    place .b$i -x [expr {$i % 40 * 25}] -y [expr {$i / 40 * 24}] -width 25 -height 23
}
update
puts $i
exit
