// State shared by the files of the console subsystem: the stream tables,
// the current stream and the terminal screen's internals. Byte-wise peek
// and poke of streams use the tables too.
#pragma once

#include <cstdio>

constexpr int MAX_STREAM = 124;      // file streams are 1 .. MAX_STREAM
constexpr int CONSOLE_STREAM = 1234; // standard input and output

enum stream_mode { smCLOSED = 0, smREAD = 1, smWRITE = 2, smSTDIN = 3 };

// The last failure of a stream operation (peek("error"), peek$("error")).
extern char errorstring[10000];
extern int errorcode;

extern FILE *streams[MAX_STREAM + 1];
extern int stream_modes[MAX_STREAM + 1];
extern int currstr; // > 0 input from it, <= 0 output to its magnitude
extern FILE *cinstr, *coutstr;
extern int read_controls; // input keeps control characters
extern int prompted;      // something was printed since the last console line

// Truncation toward zero into an int; out-of-range values saturate.
int to_int(double x);
// 1..MAX_STREAM or the console; otherwise reports the invalid-stream error.
bool valid_stream(int n);
// Makes s the current stream (see currstr).
void switch_stream(int s);
// The current stream may transfer data; otherwise reports why.
bool stream_check();

// Output to files is buffered; these keep it observable as if it were not.
extern bool output_pending;        // a file stream holds unwritten bytes
void flush_files();                // writes out every file stream
void check_file_write(FILE *f);    // reports a failed write to a file stream
void flush_stdout();               // reports a failed write to standard output
void flush_files_if_stale();       // ... unless that happened very lately
void guard_signals();              // flush and restore the terminal on kill
extern volatile int in_file_write; // a write to a file stream is under way

// Writes a text to the current output (screen, console or file).
void write_text(const char *text);

// Terminal screen internals (screen.cpp).
extern int screen_colours; // the terminal has colours
void screen_write(const char *text);
void screen_newline();
// Cursor where the screen's text ends, terminal in shell mode (end of run).
void screen_for_prompt();
// Reads one line into buf (at most size - 2 characters) on the screen.
void screen_readline(char *buf, int size);
