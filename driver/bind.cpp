// Binding: the interpreter's own file followed by the program and its
// libraries, with a trailer that lets the interpreter find it again.
#include "base/diagnostics.h"
#include "frontend/source.h"
#include "driver/driver.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

static const char *const MAGIC = "__ToLvAnE_MaGiC_CoOkIe__";

// Finds a program appended by binding: "...\nend\nrem %08ld\nrem MAGIC\n".
// The count has eight digits or, for a program of 100,000,000 bytes or
// more, as many as it needs.
bool find_bound_program(const char *path, long *offset, long *length) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    char marker[40];
    const int marker_len = std::snprintf(marker, sizeof marker, "rem %s\n", MAGIC);
    char tail[96];
    const long want = (long)sizeof tail - 1;
    bool found = false;
    long end = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
    long got = end < want ? end : want;
    if (got > 0 && std::fseek(f, end - got, SEEK_SET) == 0 &&
        std::fread(tail, 1, (size_t)got, f) == (size_t)got && got >= marker_len &&
        std::memcmp(tail + got - marker_len, marker, (size_t)marker_len) == 0) {
        // Back from the marker: "\n", the digits, "rem ", "\nend\n".
        long digits_end = got - marker_len - 1;
        long p = digits_end;
        while (p > 0 && tail[p - 1] >= '0' && tail[p - 1] <= '9') p--;
        long digits = digits_end - p;
        if (digits_end >= 0 && tail[digits_end] == '\n' && digits >= 8 && digits <= 18 && p >= 9 &&
            std::memcmp(tail + p - 9, "\nend\nrem ", 9) == 0) {
            long count = 0;
            for (long i = p; i < digits_end; i++) count = count * 10 + (tail[i] - '0');
            long trailer = 5 + 4 + digits + 1 + marker_len;
            long start = end - trailer - count;
            if (start >= 0) {
                *offset = start;
                *length = count + trailer;
                found = true;
            }
        }
    }
    std::fclose(f);
    return found;
}

// Copies a whole file; program text (`counted`) loses a leading UTF-8
// byte-order mark, which would otherwise land in the middle of the bound text.
static bool copy_file(FILE *from, FILE *to, long *counted) {
    char buf[65536];
    size_t n;
    bool first = true;
    while ((n = std::fread(buf, 1, sizeof buf, from)) > 0) {
        const char *p = buf;
        if (first && counted && n >= 3 && std::memcmp(buf, "\xEF\xBB\xBF", 3) == 0) {
            p += 3;
            n -= 3;
        }
        first = false;
        if (std::fwrite(p, 1, n, to) != n) return false;
        if (counted) *counted += (long)n;
    }
    return !std::ferror(from);
}

// The same file under another spelling (./zuv, a link) counts as the same:
// opening the output would truncate the file that is still to be read.
static bool same_file(const char *a, const char *b) {
    if (std::strcmp(a, b) == 0) return true;
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int mybind_file(const char *output) {
    if (interactive) {
        error(ERR, "cannot bind a program when called interactive");
        return 0;
    }
    const char *victim = nullptr;
    if (same_file(output, interpreter_path)) victim = interpreter_path;
    else if (same_file(output, main_file_name)) victim = main_file_name;
    for (libfile *l = libfile_first ? libfile_first->next : nullptr; !victim && l; l = l->next)
        if (same_file(output, l->path)) victim = l->path;
    if (victim) {
        errorf(ERR, "will not overwrite '%s' with '%s'", output, victim);
        return 0;
    }
    FILE *self = std::fopen(interpreter_path, "rb");
    if (!self) {
        errorf(ERR, "could not open '%s' for reading: %s", interpreter_path, std::strerror(errno));
        return 0;
    }
    FILE *prog = std::fopen(main_file_name, "rb");
    if (!prog) {
        errorf(ERR, "could not open '%s' for reading: %s", main_file_name, std::strerror(errno));
        std::fclose(self);
        return 0;
    }
    FILE *out = std::fopen(output, "wb");
    if (!out) {
        errorf(ERR, "could not open '%s' for writing: %s", output, std::strerror(errno));
        std::fclose(self);
        std::fclose(prog);
        return 0;
    }
    if (infolevel >= DEBUG)
        errorf(NOTE, "binding %s and %s into %s", interpreter_path, main_file_name, output);
    // A bound interpreter contributes only itself, not the program it carries.
    long self_size = -1;
    if (is_bound && bound_length > 0) self_size = bound_offset;
    bool ok = true;
    if (self_size >= 0) {
        char buf[65536];
        long left = self_size;
        while (ok && left > 0) {
            size_t n = std::fread(buf, 1, left < (long)sizeof buf ? (size_t)left : sizeof buf, self);
            if (n == 0) break;
            ok = std::fwrite(buf, 1, n, out) == n;
            left -= (long)n;
        }
    } else {
        ok = copy_file(self, out, nullptr);
    }
    long count = 0;
    for (libfile *l = libfile_first ? libfile_first->next : nullptr; ok && l; l = l->next) {
        FILE *lib = std::fopen(l->path, "rb");
        if (!lib) {
            errorf(ERR, "could not open '%s' for reading: %s", l->path, std::strerror(errno));
            std::fclose(self);
            std::fclose(prog);
            std::fclose(out);
            return 0;
        }
        count += std::fprintf(out, "\nimport %s\n", l->short_name);
        ok = copy_file(lib, out, &count);
        std::fclose(lib);
    }
    count += std::fprintf(out, "\nimport main\n");
    count += std::fprintf(out, "\nimport __END_OF_IMPORT\n");
    if (ok) ok = copy_file(prog, out, &count);
    std::fprintf(out, "\nend\n");
    std::fprintf(out, "rem %08ld\n", count);
    std::fprintf(out, "rem %s\n", MAGIC);
    std::fclose(self);
    std::fclose(prog);
    bool closed = std::fclose(out) == 0;
    chmod(output, 0755);
    if (!closed || !ok) {
        errorf(ERR, "could not open '%s' for writing: %s", output, std::strerror(errno));
        return 0;
    }
    return 1;
}

void mybind(command *) {
    stackentry *e = pop(stSTRING);
    char *name = my_strdup(e->pointer ? e->pointer : "");
    mybind_file(name);
    my_free(name);
}
