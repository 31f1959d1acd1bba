# text widget: set as many lines as the argument says, colour words and special characters with
# tags, then change a colour; shown
set size [lindex $argv 0]
wm geometry . 500x400+100+100
text .t -yscrollcommand {.s set}
scrollbar .s -command {.t yview}
pack .s -side right -fill y
pack .t -fill both -expand 1
.t tag configure c1 -foreground #0000ff
.t tag configure c2 -foreground #ff0000
.t tag configure c3 -foreground #00c800
.t tag configure c4 -foreground #b9b9b9
.t tag configure ch -foreground #c800ff
array set words {print c1 for c1 next c2 rem c3 x$ c4}
set t ""
for {set i 1} {$i <= $size} {incr i} { append t "for x = 1 to $i : print x\$ + (y * 2) rem line $i\n" }
.t insert end $t
# every line: the special characters, then the words over them
set last [lindex [split [.t index end-1c] .] 0]
for {set ln 1} {$ln <= $last} {incr ln} {
    set line [.t get $ln.0 $ln.end]
    foreach a [regexp -all -indices -inline {[(+]} $line] {
        .t tag add ch $ln.[lindex $a 0]
    }
    foreach a [regexp -all -indices -inline {[A-Za-z0-9:$]+} $line] {
        lassign $a s e
        set k [string tolower [string range $line $s $e]]
        if {[info exists words($k)]} { .t tag add $words($k) $ln.$s $ln.[expr {$e + 1}] }
    }
}
.t tag configure c1 -foreground #0000c8
update
puts "$last [string length [.t get 1.0 end-1c]]"
exit
