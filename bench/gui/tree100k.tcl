# ttk::treeview insert of 100,000 top-level rows, shown
wm geometry . 300x300+100+100
ttk::treeview .t -show tree -yscrollcommand {.s set}
scrollbar .s -command {.t yview}
pack .s -side right -fill y
pack .t -fill both -expand 1
for {set i 1} {$i <= 100000} {incr i} { set last [.t insert {} end -text "row $i"] }
update
puts "[llength [.t children {}]] [.t item $last -text]"
exit
