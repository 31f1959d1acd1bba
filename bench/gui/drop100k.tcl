# ttk::combobox with 100,000 items (collected in a list, then set), shown
wm geometry . 300x100+100+100
set items {}
for {set i 1} {$i <= 100000} {incr i} { lappend items "row $i" }
ttk::combobox .d -values $items
.d current 0
place .d -x 10 -y 10 -width 280
update
set v [.d cget -values]
puts "[llength $v] [lindex $v end]"
exit
