// Program sources. The scanner reads from a stack of buffers: slot 0 is the
// main program, each import pushes one; run-time compilation scans strings.
#include "frontend/source.h"

#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"
#include "frontend/codegen.h"
#include "frontend/scanner.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>
#include <dlfcn.h>
#include <zlib.h>

extern const unsigned char myProg[];
extern const size_t myProg_size;
extern const size_t myProg_text_size;

int yyparse();

int include_stack_ptr = 0;
int inlib = 0;
int isparsed = 0;
int import_reported = 0;
int interactive = 0;
int check_compat = 0;
char library_path[200];

// A message of the compiler is located at the scanner's line of the
// library being compiled.
static const bool compile_hook = [] {
    diagnostics.compile_position = [] {
        diag_position p;
        p.line = yylineno;
        if (currlib) {
            p.located = true;
            p.file = currlib->path;
        }
        return p;
    };
    return true;
}();
main_source main_kind = main_source::file;
// The folder of the main program file (with its "/"), where libraries are
// looked for after the current folder; empty when there is none.
static std::string main_folder;
long bound_offset = 0, bound_length = 0;

constexpr int MAX_INCLUDE = 5;
constexpr int MAX_LIBRARIES = 100;

struct source_slot {
    YY_BUFFER_STATE buffer = nullptr;
    FILE *file = nullptr;  // file or library being read
    bool terminal = false; // read line by line
    bool stored = false;   // the stored program
    long remaining = -1;   // bytes left of a bound program (-1: to end of file)
    bool started = false;  // its first bytes have been read
};

static source_slot include_stack[MAX_INCLUDE];
static libfile *libfile_stack[MAX_INCLUDE];
static int libfile_chain_length = 0;
static int end_of_import = 0;

static std::vector<char> stored_text;
static size_t stored_pos = 0;

// zlib is opened only where a stored program is read, so that the plain
// interpreter starts without loading it.
static int uncompress_stored(Bytef *dest, uLongf *length, const Bytef *source, uLong size) {
    using uncompress_fn = int (*)(Bytef *, uLongf *, const Bytef *, uLong);
    void *lib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    auto fn = lib ? reinterpret_cast<uncompress_fn>(dlsym(lib, "uncompress")) : nullptr;
    return fn ? fn(dest, length, source, size) : Z_ERRNO;
}

// The stored program is decompressed once, on the first read.
static int zread(char *dest, size_t max_size) {
    if (!isparsed) {
        isparsed = 1;
        stored_text.resize(myProg_text_size);
        uLongf length = myProg_text_size;
        if (myProg_text_size == 0 || uncompress_stored(reinterpret_cast<Bytef *>(stored_text.data()), &length,
                                                       myProg, myProg_size) != Z_OK)
            scanner_fatal("input in flex scanner failed");
        stored_text.resize(length);
        stored_pos = 0;
    }
    size_t n = stored_text.size() - stored_pos;
    if (n > max_size) n = max_size;
    std::memcpy(dest, stored_text.data() + stored_pos, n);
    stored_pos += n;
    return (int)n;
}

static int read_terminal(char *buf, size_t max_size) {
    size_t limit = max_size < 8192 ? max_size : 8192;
    size_t n = 0;
    while (n < limit) {
        char c;
        ssize_t r = read(0, &c, 1);
        if (r < 0) {
            if (errno == EINTR) continue;
            scanner_fatal("input in flex scanner failed");
        }
        if (r == 0) break;
        buf[n++] = c;
        if (c == '\n') break;
    }
    return (int)n;
}

static int read_file(source_slot &s, char *buf, size_t max_size) {
    size_t want = max_size;
    if (s.remaining >= 0 && (size_t)s.remaining < want) want = (size_t)s.remaining;
    size_t n = want ? std::fread(buf, 1, want, s.file) : 0;
    if (n == 0 && std::ferror(s.file)) scanner_fatal("input in flex scanner failed");
    if (s.remaining >= 0) s.remaining -= (long)n;
    return (int)n;
}

int read_source(char *buf, size_t max_size) {
    if (include_stack_ptr < 0 || include_stack_ptr >= MAX_INCLUDE) return 0;
    source_slot &s = include_stack[include_stack_ptr];
    if (s.stored) return zread(buf, max_size);
    // In the stored-program build nothing else delivers text once it has run.
    if (main_kind == main_source::stored && isparsed) return 0;
    if (s.terminal) return read_terminal(buf, max_size);
    if (!s.file) return 0;
    int n = read_file(s, buf, max_size);
    // Editors may start a file with a UTF-8 byte-order mark: not program text.
    if (!s.started) {
        s.started = true;
        if (s.remaining == -2) return n; // a bound library: mid-file
        if (n >= 3 && std::memcmp(buf, "\xEF\xBB\xBF", 3) == 0) {
            std::memmove(buf, buf + 3, (size_t)n - 3);
            n -= 3;
            if (n == 0) return read_source(buf, max_size);
        }
    }
    return n;
}

void open_main(FILE *file, const char *text, const char *name) {
    include_stack_ptr = 0;
    // Only a program read from a file of its own has a folder to look in.
    main_folder.clear();
    if (!text && file && file != stdin && main_kind == main_source::file && name) {
        const char *slash = std::strrchr(name, '/');
        if (slash) main_folder.assign(name, (size_t)(slash - name + 1));
    }
    source_slot &s = include_stack[0];
    s = source_slot{};
    if (text) {
        s.buffer = yy_scan_string(text);
    } else {
        s.file = file;
        s.terminal = main_kind == main_source::terminal;
        s.stored = main_kind == main_source::stored;
        if (main_kind == main_source::bound) {
            s.remaining = bound_length;
            if (file) std::fseek(file, bound_offset, SEEK_SET);
        }
        s.buffer = yy_create_buffer(nullptr, 16384);
        yy_switch_to_buffer(s.buffer);
    }
    libfile *lib = new_file(name, "main");
    libfile_stack[0] = lib;
    libfile_chain_length = 1;
    currlib = lib;
    inlib = 0;
}

YY_BUFFER_STATE open_string(const char *text) {
    YY_BUFFER_STATE buffer = yy_scan_string(text);
    scanner_reset_state();
    return buffer;
}

FILE *open_library(const char *name, char *full, int try_bare) {
    const size_t FULL = 200;
    while (*name && std::strchr(" \"'`", *name)) name++;
    size_t len = std::strcspn(name, " \"'`");
    if (len > FULL - 1) len = FULL - 1;
    char bare[FULL];
    std::memcpy(bare, name, len);
    bare[len] = 0;
    full[0] = 0;
    if (std::strchr(bare, '.')) {
        errorf(ERR, "library name '%s' contains '.'", bare);
        return nullptr;
    }
    if (std::strcmp(bare, "main") == 0) {
        if (!is_bound) error(ERR, "invalid library name 'main'");
        return nullptr;
    }
    // The current folder, the folder of the main program file, the library path.
    std::vector<std::string> places = {bare};
    if (!main_folder.empty()) places.push_back(main_folder + bare);
    std::string in_path = library_path;
    size_t lp = in_path.size();
    if (lp == 0 || (in_path[lp - 1] != '/' && in_path[lp - 1] != '\\')) in_path += '/';
    places.push_back(in_path + bare);
    std::string last;
    for (std::string &base : places) {
        for (int bare_try = 0; bare_try <= (try_bare ? 1 : 0); bare_try++) {
            std::string path = base;
            // Only a dot in the file's own name counts as an extension, so a
            // library directory such as ./lib or ~/.zuv still works.
            size_t slash = path.find_last_of("/\\");
            size_t name_start = slash == std::string::npos ? 0 : slash + 1;
            if (!bare_try && path.find('.', name_start) == std::string::npos) path += ".zuv";
            last = path;
            if (path.size() > FULL - 1) continue;
            FILE *f = std::fopen(path.c_str(), "r");
            if (f) {
                std::snprintf(full, FULL, "%s", path.c_str());
                return f;
            }
        }
    }
    errorf(ERR, "couldn't open library '%s'", last.c_str());
    import_reported = 1;
    return nullptr;
}

int import_lib(const char *text) {
    char name[STRING_SIZE];
    if (!text || !*text) {
        stackentry *e = pop(stSTRING);
        std::snprintf(name, sizeof name, "%s", e->pointer ? e->pointer : "");
    } else {
        std::snprintf(name, sizeof name, "%s", text);
    }
    const char *n = name;
    while (*n == ' ' || *n == '\t') n++;
    bool first_end = !end_of_import && std::strcmp(n, "__END_OF_IMPORT") == 0;
    if (first_end) end_of_import = 1;
    if (end_of_import) {
        // The parser's switchlib follows and restores the saved line: keep the
        // count going. In a bound program the main text starts on the next line.
        if (include_stack_ptr >= 0 && include_stack_ptr < MAX_INCLUDE && libfile_stack[include_stack_ptr])
            libfile_stack[include_stack_ptr]->saved_line = is_bound && first_end ? 0 : yylineno;
        return 1;
    }

    if (include_stack_ptr >= 0 && include_stack_ptr < MAX_INCLUDE && currlib) currlib->saved_line = yylineno;
    // A bound program lists its libraries one after the other, not nested.
    if (is_bound && include_stack_ptr > 0) include_stack_ptr--;
    include_stack_ptr++;
    if (include_stack_ptr > MAX_INCLUDE - 1) {
        errorf(ERR, "Could not import '%s': nested too deep", n);
        include_stack_ptr--;
        return 0;
    }
    char path[200];
    // The library opens before its slot is taken: a slot that run-time
    // compilation reuses still holds the main program's buffer.
    FILE *f = is_bound ? nullptr : open_library(n, path, 0);
    if (!is_bound && !f) {
        include_stack_ptr--;
        return 0;
    }
    source_slot &s = include_stack[include_stack_ptr];
    s = source_slot{};
    if (is_bound) {
        // A longer name is cut to the path's size, as open_library cuts it.
        if (std::snprintf(path, sizeof path, "%s", n) >= (int)sizeof path) path[sizeof path - 1] = 0;
        s.buffer = include_stack[include_stack_ptr - 1].buffer;
        s.file = include_stack[include_stack_ptr - 1].file;
        s.remaining = -2; // marks a slot that shares its parent's buffer
    } else {
        s.file = f;
        s.buffer = yy_create_buffer(nullptr, 16384);
        yy_switch_to_buffer(s.buffer);
    }
    libfile *lib = new_file(path, nullptr);
    libfile_stack[include_stack_ptr] = lib;
    if (lib) libfile_chain_length++;
    // In a bound program the library's text follows in the same buffer, after
    // the newline that ends this import line: that newline makes it line 1.
    if (lib && is_bound) lib->saved_line = 0;
    if (libfile_chain_length > MAX_LIBRARIES - 1) {
        errorf(ERR, "Cannot import more than %d libraries", MAX_LIBRARIES);
        return 0;
    }
    if (!lib) {
        errorf(ERR, "library '%s' has already been imported", path);
        return 0;
    }
    if (infolevel >= NOTE && !is_bound) errorf(NOTE, "importing from file '%s'", path);
    return 1;
}

bool pop_include() {
    if (include_stack_ptr <= 0) {
        include_stack_ptr = -1;
        return false;
    }
    source_slot &s = include_stack[include_stack_ptr];
    bool shared = s.remaining == -2;
    if (!shared && !is_bound) {
        yy_delete_buffer(s.buffer);
        if (s.file) std::fclose(s.file);
    }
    s = source_slot{};
    include_stack_ptr--;
    if (!shared) yy_switch_to_buffer(include_stack[include_stack_ptr].buffer);
    return true;
}

void switchlib() {
    if (include_stack_ptr < 0) return;
    libfile *lib = libfile_stack[include_stack_ptr];
    if (!lib) return;
    if (infolevel >= DEBUG)
        errorf(DEBUG, "switching from '%s' to '%s'", currlib ? currlib->short_name : "", lib->short_name);
    currlib = lib;
    yylineno = lib->saved_line;
    inlib = include_stack_ptr > 0 && std::strcmp(lib->short_name, "main") != 0;
}

// Run-time compilation: the new commands follow the program's final END.
void compile(command *) {
    stackentry *e = pop(stSTRING);
    char *text = my_strdup(e->pointer ? e->pointer : "");
    YY_BUFFER_STATE buffer = open_string(text);
    my_free(text);
    int saved_state = program_state;
    yyparse();
    free_tokens();
    yy_delete_buffer(buffer);
    program_state = saved_state;
    add_command(END, nullptr);
}
