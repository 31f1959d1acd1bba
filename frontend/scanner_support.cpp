// Helpers behind the scanner's rules: reading, string escapes, the end of a
// buffer and the syntax-error report.
#include "frontend/scanner.h"

#include "base/diagnostics.h"
#include "frontend/source.h"
#include "grammar.tab.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int zuv_input(char *buf, size_t max_size) { return read_source(buf, max_size); }

// Owns every copy that keep_token hands out. Those pointers dangle after free_tokens, so it may
// run only once yyparse has returned, as in compile.
static std::vector<char *> tokens;

char *keep_token(const char *text, int len) {
    char *copy = my_strndup(text, (size_t)len);
    tokens.push_back(copy);
    return copy;
}

void free_tokens() {
    for (char *t : tokens) my_free(t);
    tokens.clear();
}

// _Exit runs no exit handlers or static destructors and need not flush stdio, hence the explicit
// flushes.
void scanner_fatal(const char *message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::_Exit(2);
}

// A closing quote preceded by an odd number of backslashes is escaped.
bool escaped_quote(const char *text, int len) {
    // text[len - 1] is the quote itself, so counting starts one before it. One backslash gives 1,
    // escaped; two give 2, a literal backslash and a real closing quote.
    int n = 0;
    for (int i = len - 2; i >= 0 && text[i] == '\\'; i--) n++;
    return n % 2 == 1;
}

static int hexval(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = std::tolower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Returns a new buffer that the caller must free. No escape grows the text, so len + 1 bytes
// always suffice.
char *unescape(const char *text, int len) {
    char *out = static_cast<char *>(my_malloc((size_t)len + 1));
    int o = 0;
    for (int i = 0; i < len; i++) {
        char c = text[i];
        // A backslash in the last position has nothing to escape and is copied as it is.
        if (c != '\\' || i + 1 >= len) {
            out[o++] = c;
            continue;
        }
        char e = text[i + 1];
        switch (e) {
        case 'n':
            out[o++] = '\n';
            i++;
            break;
        case 't':
            out[o++] = '\t';
            i++;
            break;
        case 'r':
            out[o++] = '\r';
            i++;
            break;
        case 'f':
            out[o++] = '\f';
            i++;
            break;
        case 'v':
            out[o++] = '\v';
            i++;
            break;
        case 'a':
            out[o++] = '\a';
            i++;
            break;
        case 'b':
            out[o++] = '\b';
            i++;
            break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out[o++] = e;
            i++;
            break;
        case 'x': {
            // At most two digits are taken: \x41 gives 4 * 16 + 1 = 65, and in \x414 the last 4 is
            // ordinary text. Without any digit v stays 0, which ends the text just as \x00 does.
            int v = 0, digits = 0;
            while (digits < 2 && i + 2 + digits < len && hexval(text[i + 2 + digits]) >= 0) {
                v = v * 16 + hexval(text[i + 2 + digits]);
                digits++;
            }
            // Skips the x and the digits; the loop's own i++ accounts for the backslash.
            i += 1 + digits;
            if (v == 0) { // a zero byte ends the text
                out[o] = 0;
                return out;
            }
            out[o++] = (char)v;
            break;
        }
        // i is not advanced, so the next round copies the following character.
        default: out[o++] = c; break; // the backslash stays, with what follows
        }
    }
    out[o] = 0;
    return out;
}

// The end of a library reaches the parser as a separator of -1 and parsing goes on in the
// importing source; only the end of the outermost source yields tEOPROG.
int scanner_end_of_buffer() {
    if (pop_include()) {
        yylval.sep = -1;
        return tSEP;
    }
    return tEOPROG;
}

void yyerror(const char *message) {
    // The scanner ended the input at an import whose library did not open;
    // that message said it all.
    if (import_reported) {
        // Cleared so that the next syntax error is reported again.
        import_reported = 0;
        return;
    }
    char text[STRING_SIZE];
    size_t used = (size_t)std::snprintf(text, sizeof text, "%s at ", message);
    const char *t = yytext ? yytext : "";
    if (!*t || *t == '\n') {
        std::snprintf(text + used, sizeof text - used, "end of line");
    } else {
        std::string quoted = "\"";
        const unsigned char *p = reinterpret_cast<const unsigned char *>(t);
        // Quotes the token up to its first unprintable byte, which is then shown in hex: a, b and
        // byte 1 appear as "ab0x01". The size limit keeps a huge token from growing the message
        // without end.
        for (; *p && std::isprint(*p) && quoted.size() < 9000; p++) quoted += (char)*p;
        if (*p && !std::isprint(*p)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", *p);
            quoted += hex;
        }
        quoted += "\"";
        std::snprintf(text + used, sizeof text - used, "%s", quoted.c_str());
    }
    error(ERR, text);
}
