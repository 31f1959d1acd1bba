# listbox insert of as many rows as the argument says, shown
set size [lindex $argv 0]
wm geometry . 300x300+100+100
listbox .l -yscrollcommand {.s set}
scrollbar .s -command {.l yview}
pack .s -side right -fill y
pack .l -fill both -expand 1
for {set i 1} {$i <= $size} {incr i} { .l insert end "row $i" }
update
puts "[.l size] [.l get end]"
exit
