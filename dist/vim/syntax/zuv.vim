" Vim syntax file
" Language: zuv BASIC (*.zuv)

if exists("b:current_syntax")
  finish
endif

syn case ignore
setlocal iskeyword=@,48-57,_,$

syn keyword zuvControl if then else elseif elsif endif fi for to step next
syn keyword zuvControl while wend repeat until do loop switch case default
syn keyword zuvControl break continue goto gosub return on sub subroutine
syn keyword zuvControl export local static end exit stop pause wait sleep
syn keyword zuvControl error interrupt label import
syn keyword zuvStatement print input using reading writing open close seek
syn keyword zuvStatement tell eof line let dim redim data read restore compile
syn keyword zuvStatement execute execute$ bind poke clear screen system
syn keyword zuvStatement system$ beep bell at as new thread
syn keyword zuvFunction abs acos asin atan cos sin tan exp log sqr sqrt int
syn keyword zuvFunction frac mod min max ran sig pi euler asc chr$ bin$ hex$
syn keyword zuvFunction dec str$ val len left$ right$ mid$ instr rinstr lower$
syn keyword zuvFunction upper$ ltrim$ rtrim$ trim$ token token$ split split$
syn keyword zuvFunction glob date$ time$ inkey$ getscreen$ putscreen peek
syn keyword zuvFunction peek$ arraydim arraydimension arraysize and or not xor
syn keyword zuvFunction eor true false
syn keyword zuvGui window view boxview tabview splitview stackview button
syn keyword zuvGui checkbox radiobutton textcontrol textedit texturl listbox
syn keyword zuvGui dropbox treebox columnbox spincontrol calendar slider
syn keyword zuvGui scrollbar statusbar colorcontrol menu submenu popupmenu
syn keyword zuvGui alert filepanel printer setup message message$ mouse
syn keyword zuvGui keyboard shortcut tooltip bitmap canvas image screenshot
syn keyword zuvGui draw text rect circle dot curve ellipse color colour set
syn keyword zuvGui get get$ option layout launch clipboard paste$ copy save
syn keyword zuvGui svg sound play dropzone iscomputeron ismousein localize
syn keyword zuvGui translate$ add remove sort expand collapse flush count
syn keyword zuvGui reverse select column send

syn match zuvNumber "\<\d\+\(\.\d*\)\=\(e[+-]\=\d\+\)\=\>"
syn match zuvNumber "\.\d\+\(e[+-]\=\d\+\)\=\>"
syn match zuvLabel "^\s*\d\+"
syn match zuvEscape contained "\\\([\\"abfnrtv'`]\|\o\{1,3}\|x\x\{1,2}\)"
syn region zuvString start=+"+ skip=+\\\\\|\\"+ end=+"+ oneline contains=zuvEscape
syn match zuvComment "\<rem\>.*$"
syn match zuvComment "//.*$"
syn match zuvComment "^[#'].*$"
syn match zuvDoc "^\s*\(doc\|docu\|documentation\)\>.*$"

hi def link zuvControl   Conditional
hi def link zuvStatement Statement
hi def link zuvFunction  Function
hi def link zuvGui       Type
hi def link zuvNumber    Number
hi def link zuvLabel     Label
hi def link zuvString    String
hi def link zuvEscape    SpecialChar
hi def link zuvComment   Comment
hi def link zuvDoc       SpecialComment

let b:current_syntax = "zuv"
