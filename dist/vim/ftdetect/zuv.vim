" zuv BASIC programs: the .zuv extension, or a #! line naming zuv.
au BufRead,BufNewFile *.zuv setfiletype zuv
au BufRead,BufNewFile * if getline(1) =~# '^#!.*\<zuv\>' | setfiletype zuv | endif
