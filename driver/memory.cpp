// Memory routines: exhaustion is a fatal error of the interpreter.
#include "driver/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void *my_malloc(size_t size) {
    void *p = size > (size_t)-1 - 4 ? nullptr : std::malloc(size + 4);
    if (!p) {
        // Formatted here: `size` may not fit the %d of the message.
        char text[100];
        std::snprintf(text, sizeof text, "Can't malloc %lld bytes of memory", (long long)size);
        error(FATAL, text);
    }
    return p;
}

void my_free(void *p) { std::free(p); }

char *my_strndup(const char *text, size_t n) {
    size_t len = 0;
    if (text) while (len < n && text[len]) len++;
    char *p = static_cast<char *>(my_malloc(len + 1));
    if (len) std::memcpy(p, text, len);
    p[len] = 0;
    return p;
}

char *my_strdup(const char *text) { return my_strndup(text, text ? std::strlen(text) : 0); }
