// What the rest of the interpreter needs from the console subsystem.
#pragma once

extern int curinized; // the terminal screen is active

// Stream slots: 1..9 empty, 0 standard input (called by initialize).
void init_streams();
// Send output to the console again (end of run, diagnostics).
void console_output();
// The console's standard input has ended (eof(0)).
bool console_input_at_end();
// Writes out everything printed so far (before a shell command, a wait).
void flush_streams();
// Terminal screen: around a diagnostic printed while it is active.
void screen_to_normal();
void screen_to_program();
// End the terminal screen if it is active (end of run).
void end_screen();
// Around a shell command run with system() while the screen is active.
void screen_shell_mode();
void screen_prog_mode();
// The next key from the terminal screen (timeout in seconds, <0 waits);
// returns a heap text (my_malloc) with the key or its name.
char *inkey_string(double timeout);
// Screen text of a rectangle (getscreen$); heap text.
char *getscreen_string(int x1, int y1, int x2, int y2);
// ftell of an open stream; reports "stream %d not opened" and gives 0.
double stream_tell(int stream);
// Fills the terminal key-name table (initialize).
void init_zkey();
