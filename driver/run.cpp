// The run: initialisation, compilation, (binding), execution, statistics,
// and the one place where it ends.
#include "base/diagnostics.h"
#include "base/install_paths.h"
#include "base/version.h"
#include "driver/driver.h"
#include "frontend/docu.h"
#include "frontend/source.h"
#include "console/console.h"
#include "console/streams.h"
#include "engine/command.h"
#include "engine/stack.h"
#include "engine/symbols.h"
#include "frontend/codegen.h"
#include "frontend/scanner.h"
#include "gui/bridge/bridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Takes the interpreter through one run and ends the process. mmain() finds the interpreter's
// file, reads the options, calls initialize(), compiles with yyparse(), and then binds, executes
// or just reports. initialize() sets errorlevel to DEBUG, and the later tests `errorlevel > ERR`
// mean that no error has been reported since. mmain() finishes through end_it(), which flushes
// output, waits for a key where needed and leaves through exit_process().
extern int yydebug;
int yyparse();

char *interpreter_path = nullptr;
char *main_file_name = nullptr;
char library_default[200];
char *to_bind = nullptr;
char *explicit_text = nullptr;
int enterkeyflag = 0;
int bison_trace = 0;

static int terminal_key_child = 0; // set in a child process of the terminal key reader

// The run's time stamps are whole seconds.
static double now() { return (double)std::time(nullptr); }

int mmain(int argc, char **argv, ZuvInterface *application) {
    // Set first, because the zi_ calls, including the one in exit_process(), are given this
    // object.
    zuv = application;
    appdirectory = my_strdup(zi_GetApplicationDirectory(zuv));
    errorstring[0] = 0;
    errorcode = 0;
    program_state = 0;
    infolevel = WARNING;
    library_path[0] = 0;
    // The library folder of the installation (share/zuv/lib beside bin/).
    std::snprintf(library_default, sizeof library_default, "%s", default_library_folder().c_str());

    // The order matters: isbound() examines interpreter_path, and parse_arguments() depends on
    // is_bound and prints library_default in its usage text.
    interpreter_path = find_interpreter(argv[0]);
    is_bound = isbound();
    parse_arguments(argc, argv);

    if (!library_path[0]) std::snprintf(library_path, sizeof library_path, "%s", library_default);
    // One trailing separator is dropped: "/opt/lib/" becomes "/opt/lib".
    size_t lp = std::strlen(library_path);
    if (lp && (library_path[lp - 1] == '/' || library_path[lp - 1] == '\\')) library_path[lp - 1] = 0;

    compilation_start = now();
    error(DEBUG, "this is zuv " ZUV_VERSION);
    initialize();
    program_state = 1;
    error(NOTE, "calling parser/compiler");

    if (interactive) {
        std::fputs(ZUV_BANNER, stdout);
        std::printf("Enter your program and type RETURN twice when done.\n\n");
        std::printf("Your program will execute immediately and CANNOT BE SAVED;\n");
        std::printf("create your program with an EXTERNAL EDITOR, if you want to keep it.\n");
        std::printf("See the documentation for more information.\n\n");
        std::fflush(stdout);
    }

    program_state = 2;
    yydebug = bison_trace;
    // A failed parse that has already reported an error isn't reported twice; otherwise the
    // message added here is what keeps the program from running.
    if (yyparse() != 0 && errorlevel > ERR) error(ERR, "Couldn't parse program");
    free_tokens();
    if (errorlevel > ERR) create_docu_array();

    add_command(END, nullptr);
    errorf(NOTE, "read %d line(s) and generated %d command(s)", yylineno, commandcount);
    compilation_end = now();

    // Binding takes the place of running. mybind_file() also walks the list of libraries, so it is
    // called after parsing, not straight from the options.
    if (to_bind) {
        if (mybind_file(to_bind))
            errorf(INFO, "Successfully bound '%s' and '%s' into '%s'", interpreter_path, main_file_name,
                   to_bind);
        else errorf(ERR, "could not bind '%s' and '%s' into '%s'", interpreter_path, main_file_name, to_bind);
        end_it();
    }

    if (errorlevel > ERR && !check_compat) {
        program_state = 3;
        run_it(print_docu ? print_documentation : nullptr);
    } else {
        program_state = 4;
        if (check_compat)
            std::printf("Check for possible compatibility problems done\n"
                        "Program will not be executed, %d possible problem(s) reported\n",
                        warning_count);
        else error(ERR, "Program not executed");
    }
    program_state = 4;
    errorf(NOTE, "%d debug(s), %d note(s), %d warning(s), %d error(s)", debug_count, note_count,
           warning_count, error_count);
    execution_end = now();
    errorf(NOTE, "compilation time %g second(s), execution %g", compilation_end - compilation_start,
           execution_end - compilation_end);
    end_it();
}

void initialize() {
    // Level and counters start afresh, so messages from the options phase neither show in the
    // statistics nor stop the program.
    errorlevel = DEBUG;
    debug_count = note_count = warning_count = error_count = 0;
    pushsymlist();
    std::srand((unsigned)std::time(nullptr));
    init_stack();
    init_commands();
    std::srand((unsigned)std::time(nullptr));
    symbol *os = get_sym("main.zuvos$", sySTRING, 3);
    if (os) {
        // The symbol owns its text, so the old one is freed and a heap copy takes its place;
        // `measured` is cleared along with it.
        my_free(os->pointer);
        os->pointer = my_strdup("BeOS");
        os->measured = nullptr;
    }
    init_streams();
    init_zkey();
}

// Despite the name it reads to the end of the line, so nothing typed before RETURN is left over.
// End of input stops it too, or a closed standard input would loop forever.
static void read_one_char() {
    std::fflush(stdout);
    int c;
    do c = std::getchar();
    while (c != '\n' && c != EOF);
}

void end_it() {
    // Files still open are closed by the exit: what they could not take is
    // reported first, like everything written to standard output.
    flush_files();
    flush_stdout();
    if (enterkeyflag) {
        std::fputs("---Press RETURN to continue ", stdout);
        std::fflush(stdout);
        std::getchar();
    }
    if (terminal_key_child) exit_process(1);
    // The wait comes before end_screen() and the exit, so the last screen or window content can
    // still be seen; a program ended by its exit statement skips it.
    if ((curinized || winopened > 0) && endreason != ENDREASON_EXIT) {
        console_output();
        std::fputs("---Program done, press RETURN---\n", stdout);
        read_one_char();
    }
    if (curinized) end_screen();
    flush_stdout();
    std::fflush(stderr);
    exit_process(exitcode);
}

void exit_process(int code) { zi_exit(code, zuv); }
