// The FUNCTION command: every built-in function, dispatched on the code in
// the command's tag. Arguments are popped last first; they stay readable
// until the next push, so each function reads them before pushing its
// result. GUI codes go to the wrappers.
#include "base/format.h"
#include "engine/function_codes.h"
#include "builtins/peek.h"
#include "console/console.h"
#include "console/streams.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/operators.h"
#include "engine/quick_strings.h"
#include "engine/stack.h"
#include "gui/bridge/bridge.h"
#include "gui/bridge/wrappers.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <sys/select.h>
#include <sys/time.h>

static constexpr int MAX_ARGS = 6;

static double num(const stackentry *e) { return e->type == stNUMBER ? e->value : 0; }
static const char *str(const stackentry *e) { return e->type == stSTRING && e->pointer ? e->pointer : ""; }

// Bytes start .. end (0-based, inclusive) of s, clamped to the text: where
// they begin (*from) and how many. The text is scanned only as far as the
// end asked for.
static size_t span(const char *s, long long start, long long end, const char **from) {
    *from = s;
    if (end < start || end < 0) return 0;
    long long len = (long long)strnlen(s, (size_t)end + 1);
    if (start > len - 1) return 0;
    if (start < 0) start = 0;
    if (end > len - 1) end = len - 1;
    *from = s + start;
    return (size_t)(end - start + 1);
}

// A copy of span(s, start, end). It goes into the buffer the result's slot
// already has, when that has room (that may be s itself, hence memmove).
static char *fromto(const char *s, long long start, long long end) {
    const char *from;
    size_t n = span(s, start, end, &from);
    char *t = text_buffer(n);
    std::memmove(t, from, n);
    t[n] = 0;
    return t;
}

static bool is_blank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static char *trim(const char *s, bool left, bool right) {
    const char *b = s, *e = s + std::strlen(s);
    if (left)
        while (b < e && is_blank((unsigned char)*b)) b++;
    if (right)
        while (e > b && is_blank((unsigned char)e[-1])) e--;
    return my_strndup(b, (size_t)(e - b));
}

static char *change_case(const char *s, bool upper) {
    char *t = my_strdup(s);
    for (char *p = t; *p; p++)
        *p = (char)(upper ? std::toupper((unsigned char)*p) : std::tolower((unsigned char)*p));
    return t;
}

static double instr(const char *s, const char *t) {
    if (!*t) return 0;
    const char *f = std::strstr(s, t);
    return f ? (double)(f - s + 1) : 0;
}

static double instr_from(const char *s, const char *t, int p) {
    long long len = (long long)std::strlen(s);
    if (p > len) return 0;
    if (p < 1) p = 1;
    const char *f = std::strstr(s + p - 1, t);
    return f ? (double)(f - s + 1) : 0;
}

// Last match at a 0-based position from `from` down to 0.
static double rinstr_below(const char *s, size_t len, const char *t, long long from) {
    size_t tl = std::strlen(t);
    for (long long i = from; i >= 0; i--)
        if ((size_t)i + tl <= len && std::memcmp(s + i, t, tl) == 0) return (double)(i + 1);
    return 0;
}

static double rinstr(const char *s, const char *t) {
    size_t len = std::strlen(s);
    return rinstr_below(s, len, t, (long long)len - 1);
}

static double rinstr_from(const char *s, const char *t, int p) {
    if (p <= 0) return 0;
    size_t len = std::strlen(s);
    long long start = p < (long long)len ? p : (long long)len;
    return rinstr_below(s, len, t, start - 1);
}

static double val(const char *s) {
    double v = 0;
    if (std::sscanf(s, "%lf", &v) != 1) v = 0;
    return v;
}

// Dates and times in the POSIX locale, whatever the toolkit set.
static char *format_time(const char *format) {
    static locale_t posix = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    time_t now = std::time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    char text[100];
    size_t n = posix ? strftime_l(text, sizeof text, format, &tm, posix)
                     : std::strftime(text, sizeof text, format, &tm);
    text[n] = 0;
    return my_strdup(text);
}

static char *time_string() {
    char *clock = format_time("%H-%M-%S");
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    double elapsed = std::floor((double)tv.tv_sec + tv.tv_usec / 1e6 - compilation_start);
    if (!(elapsed >= 0)) elapsed = 0;
    if (elapsed > INT_MAX) elapsed = INT_MAX;
    char text[120];
    std::snprintf(text, sizeof text, "%s-%d", clock, (int)elapsed);
    my_free(clock);
    return my_strdup(text);
}

// What the program wrote so far must be visible to the shell command.
static void before_shell() {
    std::fflush(stdout);
    if (output_pending) flush_files();
    if (curinized) screen_shell_mode();
}

// The command's whole standard output, newlines included, however long.
static char *system_string(const char *cmd) {
    before_shell();
    FILE *p = popen(cmd, "r");
    if (!p) {
        if (curinized) screen_prog_mode();
        errorf(ERR, "couldn't execute '%s'", cmd);
        return my_strdup("");
    }
    size_t cap = 4096, len = 0;
    char *text = static_cast<char *>(my_malloc(cap));
    for (;;) {
        if (cap - len < 1025) {
            char *bigger = static_cast<char *>(my_malloc(cap * 2));
            std::memcpy(bigger, text, len);
            my_free(text);
            text = bigger;
            cap *= 2;
        }
        size_t n = std::fread(text + len, 1, cap - len - 1, p);
        if (n == 0) {
            if (std::ferror(p) && errno == EINTR) {
                std::clearerr(p);
                continue;
            }
            break;
        }
        len += n;
    }
    text[len] = 0;
    pclose(p);
    if (curinized) screen_prog_mode();
    return text;
}

static double system_number(const char *cmd) {
    before_shell();
    int r = std::system(cmd);
    if (curinized) screen_prog_mode();
    return r;
}

static char *format_number(double x, const char *format, const char *sep) {
    if (!myformat(string, sizeof string, x, format, sep)) {
        // `string` holds no defined text now; the message is built apart.
        errorf(ERR, "'%s' is not a valid format", format);
        return my_strdup("");
    }
    return my_strdup(string);
}

// peek keys are lower-cased in place: the popped entry's own copy.
static char *key_of(stackentry *e) {
    static char empty[1];
    empty[0] = 0;
    return e->type == stSTRING && e->pointer ? e->pointer : empty;
}

static bool is_gui_code(int code) {
    return (code >= 3 && code <= 7) || (code >= 44 && code <= 64) || (code >= 82 && code <= 98) ||
           (code >= 104 && code <= 111) || (code >= 114 && code <= 123);
}

static void not_implemented() { error(ERR, "function called but not implemented"); }

void function(command *cmd) {
    int code = cmd->tag;
    // Numbers in, number out: computed in the first argument's slot, which
    // is where popping the arguments and pushing the result would put it.
    if (numeric_function_in_place(code)) return;
    int argc = code >= 0 ? function_arity(code) : 0;
    stackentry *argv[MAX_ARGS];
    for (int i = argc - 1; i >= 0; i--) argv[i] = pop(stSTRING_OR_NUMBER);

    if (code < 0 || code >= 124 || code == 8 || code == 65 || code == 99 || code == 112 || code == 119 ||
        code == 121) {
        not_implemented();
        return;
    }
    if (is_gui_code(code)) {
        if (!gui_function(code, argc, argv, cmd)) not_implemented();
        return;
    }

    double x = argc > 0 ? num(argv[0]) : 0, y = argc > 1 ? num(argv[1]) : 0;
    const char *s = argc > 0 ? str(argv[0]) : "";
    const char *t = argc > 1 ? str(argv[1]) : "";
    char *text = nullptr; // string result, when there is one
    double v = 0;         // numeric result otherwise

    if (numeric_function(code, x, y, &v)) {
        push_number(v);
        return;
    }
    switch (code) {
    case fRAN: v = std::rand() / 2147483647.0; break;
    case fRAN2: v = std::rand() / 2147483647.0 * x; break;
    case fDATE: text = format_time("%w-%m-%d-%Y-%a-%b"); break;
    case fTIME: text = time_string(); break;
    case fINKEY: text = inkey_string(x); break;
    case fSYSTEM: text = system_string(s); break;
    case fSYSTEM2: v = system_number(s); break;
    case fPEEK: v = peek(key_of(argv[0])); break;
    case fPEEK2: text = peek_string(key_of(argv[0])); break;
    case fPEEK3: v = peek_stream(to_int32(x)); break;
    case fPEEK4: text = peek_env(key_of(argv[0]), t); break;
    case fTELL: v = stream_tell(to_int32(x)); break;
    case fLEN: v = (double)std::strlen(s); break;
    case fSTR: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", x);
        text = my_strdup(buf);
        break;
    }
    case fSTR2: text = format_number(x, t, nullptr); break;
    case fSTR3: text = format_number(x, t, str(argv[2])); break;
    case fVAL: v = val(s); break;
    case fASC: v = (unsigned char)s[0]; break;
    case fHEX: text = dec2other(x, 16); break;
    case fBIN: text = dec2other(x, 2); break;
    case fDEC: v = other2dec(s, 16); break;
    case fDEC2: v = other2dec(s, to_int32(y)); break;
    case fUPPER: text = change_case(s, true); break;
    case fLOWER: text = change_case(s, false); break;
    case fLTRIM: text = trim(s, true, false); break;
    case fRTRIM: text = trim(s, false, true); break;
    case fTRIM: text = trim(s, true, true); break;
    case fCHR: {
        double c = std::floor(x);
        if (!(c >= 0 && c <= 255)) {
            // The accent (0xB4) is part of the message.
            errorf(ERR, "can\xb4t convert %g to character", x);
            return;
        }
        text = text_buffer(1);
        text[0] = (char)(int)c;
        text[1] = 0;
        break;
    }
    case fLEFT: text = fromto(s, 0, (long long)to_int32(y) - 1); break;
    case fRIGHT: {
        long long len = (long long)std::strlen(s);
        text = fromto(s, len - to_int32(y), len - 1);
        break;
    }
    case fMID2: text = fromto(s, (long long)to_int32(y) - 1, (long long)std::strlen(s) - 1); break;
    case fMID: {
        long long p = to_int32(y), n = to_int32(num(argv[2]));
        text = fromto(s, p - 1, p + n - 2);
        break;
    }
    case fINSTR: v = instr(s, t); break;
    case fINSTR2: v = instr_from(s, t, to_int32(num(argv[2]))); break;
    case fRINSTR: v = rinstr(s, t); break;
    case fRINSTR2: v = rinstr_from(s, t, to_int32(num(argv[2]))); break;
    case fGETCHAR:
        text = getscreen_string(to_int32(x), to_int32(y), to_int32(num(argv[2])), to_int32(num(argv[3])));
        break;
    default: not_implemented(); return;
    }

    if (text) push_string_owned(text);
    else if (code == fINKEY || code == fSYSTEM || code == fPEEK2 || code == fPEEK4 || code == fGETCHAR)
        push_string_copy("");
    else push_number(v);
}

// ---- Quick forms ---------------------------------------------------------
// The common string functions with arguments of the right types, computed
// in place for the walk: the same results, in the same slots, as the
// handler's pops and push. A text lent by PUSHSTRSYM is read from the
// variable. A substring whose only use is asc() gives its first byte
// without being made; chr$() appended to a lent variable goes straight
// into it.

bool pure_function(int code) {
    switch (code) {
    case fSIN:
    case fASIN:
    case fCOS:
    case fACOS:
    case fTAN:
    case fATAN:
    case fATAN2:
    case fEXP:
    case fLOG:
    case fLOG2:
    case fSQRT:
    case fSQR:
    case fINT:
    case fFRAC:
    case fABS:
    case fSIG:
    case fMOD:
    case fMIN:
    case fMAX:
    case fAND:
    case fOR:
    case fEOR:
    case fLEN:
    case fSTR:
    case fSTR2:
    case fSTR3:
    case fVAL:
    case fASC:
    case fHEX:
    case fBIN:
    case fDEC:
    case fDEC2:
    case fUPPER:
    case fLOWER:
    case fLTRIM:
    case fRTRIM:
    case fTRIM:
    case fCHR:
    case fLEFT:
    case fRIGHT:
    case fMID:
    case fMID2:
    case fINSTR:
    case fINSTR2:
    case fRINSTR:
    case fRINSTR2: return true;
    default: return false;
    }
}

bool reads_lent_text(int code) {
    switch (code) {
    case fLEN:
    case fASC:
    case fLEFT:
    case fRIGHT:
    case fMID:
    case fMID2:
    case fINSTR: return true;
    default: return false;
    }
}

// The result v in the first argument's slot (a string's buffer is freed,
// as pushing a number there would).
static command *number_result(command *c, stackentry *slot, double v) {
    if (slot->type == stSTRING && slot->pointer) {
        my_free(slot->pointer);
        slot->pointer = nullptr;
    }
    slot->type = stNUMBER;
    slot->value = v;
    stackhead = slot->prev;
    return c->next;
}

// The n bytes at `from` as the result in `slot`; asc() right after takes
// the first byte instead.
static command *text_result(command *c, stackentry *slot, const char *from, size_t n) {
    command *next = c->next;
    if (next->type == FUNCTION && next->tag == fASC)
        return number_result(next, slot, n ? (unsigned char)*from : 0);
    stackhead = slot;
    char *t = text_buffer(n);
    std::memmove(t, from, n);
    t[n] = 0;
    push_string_owned(t);
    return next;
}

// The text of a string argument; the variable's own for the lent slot,
// which is used up by that.
static inline const char *text_of(command *c, const stackentry *e) {
    if (lent.consumer == c && e == lent.slot) {
        lent.consumer = nullptr;
        return lent.text;
    }
    return e->pointer ? e->pointer : "";
}

command *quick_string_function(command *c) {
    stackentry *top = stackhead->next;
    const char *from;
    size_t n;
    switch (c->tag) {
    case fLEN:
        if (top->type != stSTRING) return nullptr;
        return number_result(c, top, (double)std::strlen(text_of(c, top)));
    case fASC:
        if (top->type != stSTRING) return nullptr;
        return number_result(c, top, (unsigned char)*text_of(c, top));
    case fCHR: {
        if (top->type != stNUMBER) return nullptr;
        double x = std::floor(top->value);
        if (!(x >= 0 && x <= 255)) return nullptr; // the handler reports it
        char ch = (char)(int)x;
        // chr$(0) adds no byte: a text ends at its first zero byte.
        if (command *next = append_pending(c->next, &ch, ch ? 1 : 0, top)) return next;
        return text_result(c, top, &ch, 1);
    }
    case fINSTR: {
        stackentry *a = top->next;
        if (top->type != stSTRING || !a || a->type != stSTRING) return nullptr;
        const char *t = text_of(c, top);
        return number_result(c, a, instr(text_of(c, a), t));
    }
    case fLEFT:
    case fRIGHT:
    case fMID2: {
        stackentry *a = top->next;
        if (top->type != stNUMBER || !a || a->type != stSTRING) return nullptr;
        const char *s = text_of(c, a);
        long long k = to_int32(top->value);
        if (c->tag == fLEFT) {
            n = span(s, 0, k - 1, &from);
        } else {
            long long len = (long long)std::strlen(s);
            if (c->tag == fRIGHT) k = len - k + 1;
            // The whole rest of a text of known length: no second scan.
            if (k > len) {
                n = 0, from = s;
            } else {
                if (k < 1) k = 1;
                n = (size_t)(len - k + 1), from = s + k - 1;
            }
        }
        return text_result(c, a, from, n);
    }
    case fMID: {
        stackentry *b = top->next, *a = b ? b->next : nullptr;
        if (top->type != stNUMBER || !b || b->type != stNUMBER || !a || a->type != stSTRING) return nullptr;
        long long p = to_int32(b->value), k = to_int32(top->value);
        n = span(text_of(c, a), p - 1, p + k - 2, &from);
        return text_result(c, a, from, n);
    }
    default: return nullptr;
    }
}

// wait / pause / sleep: negative counts as zero.
void mywait(command *) {
    double x = pop(stNUMBER)->value;
    if (!(x > 0)) x = 0;
    if (x > 1e9) x = 1e9; // about 30 years; keeps the seconds in range
    std::fflush(stdout);
    flush_streams(); // other readers see what was written before the pause
    struct timeval tv;
    tv.tv_sec = (time_t)x;
    tv.tv_usec = (suseconds_t)((x - (double)tv.tv_sec) * 1e6);
    // Linux leaves the remaining time in tv when a signal interrupts.
    while (select(0, nullptr, nullptr, nullptr, &tv) < 0 && errno == EINTR) {}
}

void mybell(command *) { zi_beep(); }
