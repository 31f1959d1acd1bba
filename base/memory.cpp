// Memory routines: exhaustion is a fatal error of the interpreter.
#include "base/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>

// The thread that allocates through my_malloc: the interpreter's.
static pthread_t owner;
static bool owner_known = false;

// Given back when memory runs out, so that the fatal message can be
// printed and the thread ended (that loads the unwinder) with nothing left.
static void *reserve = nullptr;
static void release_reserve() {
    std::free(reserve);
    reserve = nullptr;
}

// Memory taken with new (command records, the C++ library's strings and
// lists) runs out the same way as my_malloc's, with a message and status 1
// instead of an uncaught exception. Other threads (the toolkit's) keep the
// library's own behaviour.
static void out_of_memory() {
    if (!owner_known || !pthread_equal(owner, pthread_self())) throw std::bad_alloc();
    std::set_new_handler(nullptr);
    release_reserve();
    error(FATAL, "Can't malloc memory");
}

void *my_malloc(size_t size) {
    if (__builtin_expect(!owner_known, 0)) {
        owner = pthread_self();
        owner_known = true;
        std::set_new_handler(out_of_memory);
        reserve = std::malloc((size_t)4 << 20);
    }
    void *p = size > (size_t)-1 - 4 ? nullptr : std::malloc(size + 4);
    if (!p) {
        release_reserve();
        // Formatted here: `size` may not fit the %d of the message.
        char text[100];
        std::snprintf(text, sizeof text, "Can't malloc %lld bytes of memory", (long long)size);
        error(FATAL, text);
    }
    return p;
}

void my_free(void *p) { std::free(p); }

static char *copy_of(const char *text, size_t len) {
    char *p = static_cast<char *>(my_malloc(len + 1));
    if (len) std::memcpy(p, text, len);
    p[len] = 0;
    return p;
}

char *my_strndup(const char *text, size_t n) { return copy_of(text, text ? strnlen(text, n) : 0); }

char *my_strdup(const char *text) { return copy_of(text, text ? std::strlen(text) : 0); }
