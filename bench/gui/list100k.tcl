# listbox insert of 100000 rows, shown
wm geometry . 300x300+100+100
listbox .l -yscrollcommand {.s set}
scrollbar .s -command {.l yview}
pack .s -side right -fill y
pack .l -fill both -expand 1
for {set i 1} {$i <= 100000} {incr i} { .l insert end "row $i" }
update
puts "[.l size] [.l get end]"
exit
