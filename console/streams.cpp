// Numbered streams: open, close, seek, tell, eof and the switch of the
// current stream around each print and input statement.
#include "console/streams.h"

#include "console/console.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/operators.h"
#include "engine/stack.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <initializer_list>

char errorstring[10000];
int errorcode = 0;
FILE *streams[MAX_STREAM + 1];
int stream_modes[MAX_STREAM + 1];
int currstr = CONSOLE_STREAM;
FILE *cinstr = nullptr, *coutstr = nullptr;
static int oldstream = CONSOLE_STREAM;

bool output_pending = false;
volatile int in_file_write = 0;
static double last_flush = 0;

// Bigger than stdio's default so that long runs of print # cost few writes.
constexpr size_t FILE_BUFFER = 64 * 1024;

int to_int(double x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return INT_MAX;
    if (x <= -2147483648.0) return INT_MIN;
    return (int)x;
}

// Statements whose stream switch is in force: more than one when a
// function called inside a print or input item does input or output itself.
static int switch_depth = 0;

void init_streams() {
    for (int i = 1; i <= 9; i++) {
        streams[i] = nullptr;
        stream_modes[i] = smCLOSED;
    }
    streams[0] = stdin;
    stream_modes[0] = smSTDIN;
    currstr = oldstream = CONSOLE_STREAM;
    switch_depth = 0;
    cinstr = stdin;
    coutstr = stdout;
}

static bool is_console(int n) { return n == CONSOLE_STREAM || n == -CONSOLE_STREAM; }

bool valid_stream(int n) {
    if (is_console(n) || (n >= 1 && n <= MAX_STREAM)) return true;
    errorf(ERR, "invalid stream: %d (can handle only streams from 1 to %d)", n, MAX_STREAM);
    return false;
}

void switch_stream(int s) {
    currstr = s;
    if (is_console(s)) {
        cinstr = stdin;
        coutstr = stdout;
    } else if (s > 0 && s <= MAX_STREAM) {
        cinstr = streams[s];
        coutstr = nullptr;
    } else if (s <= 0 && s >= -MAX_STREAM) {
        cinstr = nullptr;
        coutstr = streams[-s];
    } else {
        cinstr = nullptr;
        coutstr = nullptr;
    }
}

bool stream_check() {
    if (is_console(currstr)) return true;
    if (currstr > 0) {
        if (currstr <= MAX_STREAM && stream_modes[currstr] == smREAD && cinstr) return true;
        errorf(ERR, "stream %d not open for reading", currstr);
        return false;
    }
    int n = -currstr;
    if (n <= MAX_STREAM && stream_modes[n] == smWRITE && coutstr) return true;
    errorf(ERR, "stream %d not open for writing or printing", n);
    return false;
}

static double monotonic_now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Lost output must not pass unnoticed (a full disc, a vanished device): the
// statement whose write or flush failed reports it, once per opening.
static bool write_reported[MAX_STREAM + 1];

static void report_write_failure(int n, int why) {
    if (write_reported[n]) return;
    write_reported[n] = true;
    errorf(ERR, "could not write stream %d: %s", n, std::strerror(why ? why : EIO));
}

void check_file_write(FILE *f) {
    if (!ferror_unlocked(f)) return;
    for (int i = 1; i <= MAX_STREAM; i++)
        if (streams[i] == f) report_write_failure(i, errno);
}

void flush_files() {
    for (int i = 1; i <= MAX_STREAM; i++) {
        if (!streams[i] || stream_modes[i] != smWRITE) continue;
        errno = 0;
        if (std::fflush(streams[i]) == EOF || std::ferror(streams[i])) report_write_failure(i, errno);
    }
    output_pending = false;
    last_flush = monotonic_now();
}

// Standard output fails once: the run ends with the error, and what follows
// is not tried again. A reader that went away (EPIPE, with SIGPIPE ignored)
// is not an error: `| head` is how such output is meant to end.
static bool stdout_reported = false;

void flush_stdout() {
    errno = 0;
    if (std::fflush(stdout) != EOF && !std::ferror(stdout)) return;
    int why = errno ? errno : EIO;
    std::clearerr(stdout);
    if (why == EPIPE || stdout_reported) return;
    stdout_reported = true;
    errorf(ERR, "could not write to standard output: %s", std::strerror(why));
}

// Writes that come slowly reach the file at once; a fast burst is written
// out at most every 50 ms (and at every point where anyone could look).
void flush_files_if_stale() {
    if (!output_pending) return;
    if (monotonic_now() - last_flush >= 0.05) flush_files();
}

void flush_streams() {
    flush_files();
    flush_stdout();
}

void console_output() {
    flush_streams();
    switch_stream(CONSOLE_STREAM);
    // The end-of-run prompt and its answer use the terminal as a shell would.
    if (curinized) screen_for_prompt();
}

// Killed by a signal: write out what the program printed (unless the signal
// interrupted a write to a buffer), leave the terminal usable, then die of
// the signal as before.
static void fatal_signal(int sig) {
    if (!in_file_write) {
        for (int i = 1; i <= MAX_STREAM; i++)
            if (streams[i] && stream_modes[i] == smWRITE) std::fflush(streams[i]);
    }
    if (curinized) end_screen();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void guard_signals() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old;
        // A program's own `on interrupt` handling stays in charge.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sa.sa_handler = fatal_signal;
            sigemptyset(&sa.sa_mask);
            sigaction(sig, &sa, nullptr);
        }
    }
}

static void set_error(int code, const char *text) {
    std::snprintf(errorstring, sizeof errorstring, "%s", text);
    errorcode = code;
}

// Opens name with mode as stream n (0: the lowest free one); returns the
// stream number, or 0 with errorstring/errorcode set.
static int open_stream(int n, bool number_given, const char *name, const char *mode) {
    char text[STRING_SIZE];
    if (!number_given) {
        for (int i = 1; i < MAX_STREAM; i++)
            if (stream_modes[i] == smCLOSED) {
                n = i;
                break;
            }
        if (n == 0) {
            set_error(5, "reached maximum number of open files");
            return 0;
        }
    }
    if (n < 1 || n > MAX_STREAM) {
        std::snprintf(text, sizeof text, "invalid stream number %d", n);
        set_error(9, text);
        return 0;
    }
    if (stream_modes[n] != smCLOSED) {
        set_error(2, "stream already in use");
        return 0;
    }
    static const char *const modes[] = {"r", "w", "a", "rb", "wb", "ab"};
    bool known = false;
    for (const char *m : modes)
        if (std::strcmp(m, mode) == 0) known = true;
    if (!known) {
        std::snprintf(text, sizeof text, "'%s' is not a valid filemode", mode);
        set_error(3, text);
        return 0;
    }
    // Whatever this program wrote so far must be in the file before it is
    // opened again.
    if (output_pending) flush_files();
    FILE *f = std::fopen(name, mode);
    if (!f) {
        std::snprintf(text, sizeof text, "could not open '%s': %s", name, std::strerror(errno));
        set_error(4, text);
        return 0;
    }
    bool reading = mode[0] == 'r';
    if (!reading) {
        std::setvbuf(f, nullptr, _IOFBF, FILE_BUFFER);
        guard_signals();
    }
    streams[n] = f;
    stream_modes[n] = reading ? smREAD : smWRITE;
    errorcode = 0;
    return n;
}

void myopen(command *cmd) {
    // Popped entries stay valid until the next push.
    const char *mode = (cmd->tag2 & 2) ? pop(stSTRING)->pointer : "r";
    const char *name = pop(stSTRING)->pointer;
    int n = 0;
    bool number_given = cmd->tag2 & 1;
    if (number_given) n = to_int32(pop(stNUMBER)->value);
    int result = open_stream(n, number_given, name ? name : "", mode ? mode : "");
    push_number(result);
}

void checkopen(command *cmd) {
    if (pop(stNUMBER)->value <= 0) error(ERR, errorstring);
}

void myclose(command *cmd) {
    int n = to_int32(pop(stNUMBER)->value);
    if (is_console(n)) return;
    if (!valid_stream(n)) return;
    if (stream_modes[n] == smCLOSED || !streams[n]) {
        errorf(WARNING, "stream %d already closed", n);
        return;
    }
    FILE *f = streams[n];
    bool writing = stream_modes[n] == smWRITE;
    streams[n] = nullptr;
    stream_modes[n] = smCLOSED;
    if (currstr == n || currstr == -n) switch_stream(currstr);
    bool failed = writing && std::ferror(f);
    errno = 0;
    if (std::fclose(f) != 0 && writing) failed = true;
    int why = errno;
    if (failed) report_write_failure(n, why);
    write_reported[n] = false;
}

void myseek(command *cmd) {
    char *mode = my_strdup(cmd->type == SEEK2 ? pop(stSTRING)->pointer : "begin");
    double offset = pop(stNUMBER)->value;
    int n = to_int32(pop(stNUMBER)->value);
    int result = 0;
    char text[STRING_SIZE];
    for (char *p = mode; *p; p++) *p = (char)std::tolower((unsigned char)*p);
    int whence = -1;
    if (!std::strcmp(mode, "begin")) whence = SEEK_SET;
    else if (!std::strcmp(mode, "end")) whence = SEEK_END;
    else if (!std::strcmp(mode, "here")) whence = SEEK_CUR;
    if (whence < 0) {
        std::snprintf(text, sizeof text, "seek mode '%s' is none of begin,end,here", mode);
        set_error(12, text);
    } else if (is_console(n)) {
        // The console cannot be positioned; say so instead of leaving an
        // unrelated message of an earlier failure.
        std::snprintf(text, sizeof text, "stream %d not open", n);
        set_error(11, text);
    } else if (valid_stream(n)) {
        long long where = offset >= 9.2e18    ? LLONG_MAX
                          : offset <= -9.2e18 ? LLONG_MIN
                                              : (offset == offset ? (long long)offset : 0);
        if (stream_modes[n] == smCLOSED || !streams[n]) {
            std::snprintf(text, sizeof text, "stream %d not open", n);
            set_error(11, text);
        } else if (fseeko(streams[n], (off_t)where, whence) != 0) {
            std::snprintf(text, sizeof text, "could not position stream %d to byte %lld", n, where);
            set_error(10, text);
        } else {
            result = 1;
        }
    }
    my_free(mode);
    push_number(result);
}

void testeof(command *cmd) {
    int n = to_int32(pop(stNUMBER)->value);
    if (!valid_stream(n)) {
        push_number(1);
        return;
    }
    FILE *f = nullptr;
    if (is_console(n)) {
        push_number(console_input_at_end() ? 1 : 0);
        return;
    }
    if (stream_modes[n] == smREAD) f = streams[n];
    if (!f) {
        push_number(1);
        return;
    }
    if (output_pending) flush_files();
    int c = std::fgetc(f);
    if (c == EOF) {
        push_number(1);
        return;
    }
    std::ungetc(c, f);
    push_number(0);
}

double stream_tell(int n) {
    if (!valid_stream(n)) return 0;
    if (is_console(n)) return 0;
    if (stream_modes[n] == smCLOSED || !streams[n]) {
        errorf(ERR, "stream %d not opened", n);
        return 0;
    }
    return (double)ftello(streams[n]);
}

void push_switch(command *cmd) {
    int n = to_int32(pop(stNUMBER)->value);
    if (!valid_stream(n)) {
        push_number(oldstream);
        return;
    }
    int s = cmd->tag == 1 ? n : -n;
    // The number kept for the end of the statement is the last stream
    // switched to; inside another statement that may be an inner
    // statement's stream, long since restored, so the stream actually in
    // use is kept there instead (else the outer statement would go on with
    // the inner one's stream).
    int keep = switch_depth > 0 ? currstr : oldstream;
    if (infolevel >= DEBUG) errorf(DEBUG, "pushing %d on stack, switching to %d", keep, s);
    push_number(keep);
    oldstream = s;
    switch_depth++;
    switch_stream(s);
}

void pop_switch(command *cmd) {
    if (switch_depth > 0) switch_depth--;
    int s = to_int32(pop(stNUMBER)->value);
    if (infolevel >= DEBUG) errorf(DEBUG, "popping %d from stack, switching to it", s);
    if (output_pending) flush_files_if_stale();
    switch_stream(s);
}
