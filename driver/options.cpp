// The command line: options, help texts and the program file.
#include "base/diagnostics.h"
#include "base/version.h"
#include "builtins/peek.h"
#include "frontend/docu.h"
#include "engine/command.h"
#include "frontend/source.h"
#include "driver/driver.h"
#include "gui/bridge/bridge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// Turns the command line into the run's settings and opens the program to be read.
// parse_arguments() splits the words, then walks through them, setting globals, appending to
// zuvargv or opening the program file; a help request or a wrong option ends the process through
// end_it(). What is left over decides the main source, which is handed to open_main(). isbound()
// has to run first, because a bound interpreter passes every word after its own name to its
// program.
extern const size_t myProg_text_size;

// Null until a word has been opened as the program; during parsing this also tells that later free
// words are arguments.
static FILE *program_file = nullptr;

static void set_main_file_name(const char *name) {
    // Copying before freeing allows `name` to be main_file_name itself.
    char *copy = my_strdup(name);
    my_free(main_file_name);
    main_file_name = copy;
}

// Accepts abbreviations: `word` must be a beginning of `name` and at least `minimum` characters
// long, so with 2 "-ver" matches "-version", while "-" and "-versions" don't. A negative minimum
// compares just that many leading characters: with -2 both "-help-usage" and "-hx" match "-help".
int equal(const char *name, const char *word, int minimum) {
    // "--check" is read as "-check"; a bare "--" keeps both dashes, since it has its own meaning
    // in parse_arguments().
    if (word[0] == '-' && word[1] == '-' && word[2]) word++;
    if (minimum < 0) return std::strncmp(name, word, (size_t)-minimum) == 0;
    size_t len = std::strlen(word);
    return len >= (size_t)minimum && std::strncmp(name, word, len) == 0;
}

static const char *banner = ZUV_BANNER;

static const char *licence = "zuv may be copied under the terms of the MIT License:\n\n"
                             "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
                             "of this software and associated documentation files, to deal in the software\n"
                             "without restriction, including without limitation the rights to use, copy,\n"
                             "modify, merge, publish, distribute, sublicense, and/or sell copies of it.\n\n"
                             "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.\n";

static void usage() {
    std::fputs("\nUsage:        zuv [OPTIONS] [FILENAME [ARGUMENTS]]\n\n", stderr);
    std::fputs("FILENAME  : file, which contains the zuv program; omit it to type\n", stderr);
    std::fputs("            in your program on the fly (terminated by a double newline)\n", stderr);
    std::fputs("ARGUMENTS : strings, that are available from within the zuv program\n\n", stderr);
    std::fputs("available OPTIONS:\n", stderr);
    std::fputs("   -help               : print help message and other help options\n", stderr);
    std::fputs("   -version            : show version of zuv\n", stderr);
    std::fputs("   -infolevel [dnwefb] : set infolevel to debug,note,warning,error or fatal\n", stderr);
    std::fputs("   -execute COMMANDS   : execute zuv COMMANDS right away\n", stderr);
    std::fputs("   -bind BOUND         : bind interpreter with FILENAME into BOUND\n", stderr);
    std::fputs("   -docu NAME          : print embedded docu of program or library\n", stderr);
    std::fputs("   -check              : check for possible compatibility problems\n", stderr);
    std::fputs("   --                  : pass any subsequent words as arguments to zuv\n", stderr);
    std::fputs("   -librarypath PATH   : directory to search libraries not found in\n", stderr);
    std::fprintf(stderr, "                         current dir (default %s)\n", library_default);
    std::fputs("   -enter              : waits for the user to press the return key after\n", stderr);
    std::fputs("                         the program finished\n", stderr);
    std::fputs("\n", stderr);
}

// Answers one help word and returns; the caller ends the process. A second dash selects a topic,
// so "-help-usage" is cut to "-usage" and "-h-u" to "-u". Without one the word itself is tested,
// and what is neither version nor licence gets the banner.
static void do_help(const char *word) {
    std::string w = word;
    if (w.rfind("--", 0) == 0) w = w.substr(1);
    size_t second = w.find('-', 1);
    if (second != std::string::npos) {
        std::string part = w.substr(second);
        if (equal("-license", part.c_str(), 2) || equal("-licence", part.c_str(), 2))
            std::fprintf(stderr, "\n%s\n", licence);
        else if (equal("-usage", part.c_str(), 2)) usage();
        else errorf(ERR, "unknown or ambigous option '%s' (type 'zuv -help' for help)", word);
        return;
    }
    if (equal("-version", w.c_str(), 2)) {
        std::fputs("zuv " ZUV_VERSION ", built on " ZUV_PLATFORM "\n", stderr);
    } else if (equal("-license", w.c_str(), 2) || equal("-licence", w.c_str(), 2)) {
        std::fprintf(stderr, "\n%s\n", licence);
    } else {
        std::fputs(banner, stderr);
        std::fputs("For more help try one of these options:\n", stderr);
        std::fputs("  -help-license : show license and conditions of copying\n", stderr);
        std::fputs("  -help-usage   : invoking Tolvane and commandline options\n\n", stderr);
        std::fputs("Read the documentation for a description of the language.\n\n", stderr);
    }
}

// Doesn't check for room: parse_arguments() has to allocate zuvargv large enough beforehand.
static void add_argument(const char *w) { zuvargv[zuvargc++] = my_strdup(w); }

void parse_arguments(int argc, char **argv) {
    std::vector<std::string> words;
    words.push_back(argv[0]);
    if (argc > 1) {
        // A "#!" line can deliver several options as one argument, so the first one is split at
        // blanks and tabs: "-i d prog" becomes three words. Later arguments keep their blanks.
        std::string first = argv[1];
        size_t i = 0;
        bool any = false;
        while (i < first.size()) {
            while (i < first.size() && (first[i] == ' ' || first[i] == '\t')) i++;
            if (i >= first.size()) break;
            size_t j = i;
            while (j < first.size() && first[j] != ' ' && first[j] != '\t') j++;
            words.push_back(first.substr(i, j - i));
            any = true;
            i = j;
        }
        if (!any) words.push_back(first); // an empty first argument stays a word
    }
    for (int i = 2; i < argc; i++) words.push_back(argv[i]);

    size_t first_len = argc > 1 ? std::strlen(argv[1]) : 0;
    zuvargv = static_cast<char **>(my_malloc(sizeof(char *) * (argc + first_len + 1 + words.size())));
    zuvargc = 0;

    // In a bound program even "-help" goes to the program; "--" switches to the same mode for the
    // words after it.
    bool pass = is_bound;
    for (size_t i = 1; i < words.size(); i++) {
        const char *w = words[i].c_str();
        if (pass) {
            add_argument(w);
            continue;
        }
        // The order of the tests settles short forms: "-e" reaches -enter before -execute, which
        // therefore needs at least "-ex". The minimum of 4 makes "-li" fail for both -licence and
        // -librarypath.
        if (equal("-help", w, -2) || equal("-?", w, 2) || equal("-version", w, 2) ||
            equal("-licence", w, 4) || equal("-license", w, 4)) {
            do_help(w);
            end_it();
        } else if (equal("-check", w, 2)) {
            check_compat = 1;
        } else if (words[i] == "--") {
            pass = true;
        } else if (equal("-enter", w, 2)) {
            enterkeyflag = 1;
        } else if (equal("-infolevel", w, 2)) {
            if (i + 1 >= words.size()) {
                error(ERR, "no infolevel specified (type 'zuv -help' for help)");
                // The value is read with words[++i] right after this block, here and in the
                // similar branches, so they depend on end_it() not returning.
                end_it();
            }
            const std::string &v = words[++i];
            static const char *levels[] = {"debug", "note", "warning", "error", "fatal", "bison"};
            static const int values[] = {DEBUG, NOTE, WARNING, ERR, FATAL, DEBUG};
            int found = -1;
            // A level may be shortened to any beginning, and the first hit in list order counts:
            // "w" gives warning, an empty value gives debug.
            for (int k = 0; k < 6 && found < 0; k++)
                if (std::strncmp(levels[k], v.c_str(), v.size()) == 0 && v.size() <= std::strlen(levels[k]))
                    found = k;
            if (found < 0) {
                errorf(ERR, "there's no infolevel '%s' (type 'zuv -help' for help)", v.c_str());
                end_it();
            }
            infolevel = values[found];
            if (found == 5) bison_trace = 1;
        } else if (equal("-bind", w, 3)) {
            if (i + 1 >= words.size()) {
                error(ERR, "name of bound program to be written is missing");
                end_it();
            }
            to_bind = my_strdup(words[++i].c_str());
        } else if (equal("-execute", w, 2)) {
            if (i + 1 >= words.size()) {
                error(ERR, "no commands specified (-h for help)");
                end_it();
            }
            explicit_text = my_strdup(words[++i].c_str());
        } else if (equal("-librarypath", w, 4)) {
            if (i + 1 >= words.size()) {
                error(ERR, "no library path specified (-h for help)");
                end_it();
            }
            // A path longer than the buffer is cut off; an empty one counts as not given, and
            // mmain() then takes library_default.
            std::snprintf(library_path, sizeof library_path, "%s", words[++i].c_str());
        } else if (!print_docu && (words[i] == "-doc" || words[i] == "-docu" ||
                                   words[i].rfind("-doc_", 0) == 0 || words[i].rfind("-docu_", 0) == 0)) {
            print_docu = 1;
            if (words[i] == "-doc" || words[i] == "-docu") {
                if (i + 1 >= words.size()) {
                    error(ERR, "no filename specified (-h for help)");
                    end_it();
                }
                // `i` stays on the option, so the next round takes NAME itself; with print_docu
                // and main_file_name set, an ordinary name falls through to the last branch, which
                // opens the file.
                hold_docu = 0;
                set_main_file_name(words[i + 1].c_str());
            } else {
                hold_docu = 1;
                // Skips "-docu_" or "-doc_", so "-docu_foo" names the file "foo". On the repeated
                // pass print_docu is already set, so the word isn't taken as an option again and
                // reaches the branch that opens main_file_name.
                set_main_file_name(w + (words[i].rfind("-docu_", 0) == 0 ? 6 : 5));
                i--; // the same word again, now as the program file
                words[i + 1] = w;
                continue;
            }
        } else if (w[0] == '-' && !print_docu) {
            // Dashed words are still tested after the program file, so a program's own options
            // need "--" before them.
            errorf(ERR, "unknown or ambigous option '%s' (type 'zuv -help' for help)", w);
            end_it();
        } else {
            // The first free word is the program and the following ones are its arguments; after
            // -execute even the first one is an argument.
            if (is_bound || program_file || explicit_text) {
                add_argument(w);
            } else {
                if (!main_file_name) set_main_file_name(w);
                program_file = std::fopen(main_file_name, "r");
                if (!program_file) {
                    errorf(ERR, "could not open '%s': %s", main_file_name, std::strerror(errno));
                    endreason = ENDREASON_ERROR;
                    exitcode = 1;
                    end_it();
                }
            }
        }
    }

    interactive = 0;
    // A bound interpreter reads itself: the stored text if there is one, else its own file, opened
    // in binary because bound_offset counts bytes. With neither a file nor -execute text, standard
    // input is read, and only then does the run count as interactive.
    if (is_bound) {
        set_main_file_name(interpreter_path);
        if (myProg_text_size > 0) {
            main_kind = main_source::stored;
        } else {
            main_kind = main_source::bound;
            program_file = std::fopen(interpreter_path, "rb");
        }
    } else if (!program_file) {
        if (explicit_text) {
            set_main_file_name("command line");
        } else {
            interactive = 1;
            program_file = stdin;
            set_main_file_name("standard input");
            main_kind = isatty(0) ? main_source::terminal : main_source::file;
        }
    }
    // Also covers a program file given before -execute, where the branch above isn't reached.
    if (explicit_text) set_main_file_name("command line");
    zi_SetMainFileName(main_file_name, zuv);
    open_main(program_file, explicit_text, main_file_name);
}

// The general interpreter is bound only when its own file carries a bound
// program; the stored-program build always is.
int isbound() {
    if (!interpreter_path || !*interpreter_path) error(FATAL, "interpreter_path is not set !");
    FILE *f = std::fopen(interpreter_path, "rb");
    if (!f) {
        errorf(WARNING, "Couldn't open '%s' to check, if it is bound: %s", interpreter_path,
               std::strerror(errno));
        return 0;
    }
    std::fclose(f);
    if (myProg_text_size > 0) return 1;
    // On success this also leaves the place of the text in bound_offset and bound_length;
    // mybind_file() needs them to copy the interpreter without its program.
    return find_bound_program(interpreter_path, &bound_offset, &bound_length) ? 1 : 0;
}
