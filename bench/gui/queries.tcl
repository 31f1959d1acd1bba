# 10,000 GUI queries in a loop: the width of a widget
wm geometry . 400x300+100+100
frame .v -width 400 -height 300
place .v -x 0 -y 0
update
set s 0
for {set i 1} {$i <= 10000} {incr i} { incr s [winfo width .v] }
puts "[expr {$i - 1}] [expr {$s / ($i - 1)}]"
exit
