// The command list and the library records.
#include "engine/command.h"

#include "base/diagnostics.h"
#include "engine/flow.h"

#include <cstring>

// Builds the compiled program as a doubly linked list that ends in an empty record. Adding a
// command fills that record and links a new empty one behind it, so cmdhead is known before the
// next command exists. Each command is stamped with the library in currlib and the scanner's line,
// and one created with a name also joins a second chain through ref_next. Library records form
// their own chain, searched by path. init_commands has to run before the first add_command, which
// writes straight into cmdhead.
command *cmdroot = nullptr;
command *cmdhead = nullptr;
command *lastcmd = nullptr;
command *current = nullptr;
// Null until a command is created with a name; that first one starts the chain with nothing to
// link from.
command *lastref = nullptr;
int commandcount = 0;
// The entries are null until init_commands fills them.
const char *explanation[COMMAND_TYPES];

libfile *currlib = nullptr;
int is_bound = 0;
libfile *libfile_first = nullptr;

extern int yylineno;

static const char *const names[] = {"FIRST_COMMAND",
                                    "LABEL",
                                    "cSUBLINK",
                                    "GOTO",
                                    "QGOTO",
                                    "GOSUB",
                                    "QGOSUB",
                                    "RETURN",
                                    "END",
                                    "EXIT",
                                    "BIND",
                                    "DECIDE",
                                    "SKIPPER",
                                    "NOP",
                                    "FINDNOP",
                                    "EXCEPTION",
                                    "ANDSHORT",
                                    "ORSHORT",
                                    "SKIPONCE",
                                    "RESETSKIPONCE",
                                    "COMPILE",
                                    "EXECUTE",
                                    "EXECUTE$",
                                    "DIM",
                                    "FUNCTION",
                                    "DOARRAY",
                                    "ARRAYLINK",
                                    "PUSHARRAYREF",
                                    "CLEARREFS",
                                    "ARRAYDIMENSION",
                                    "ARRAYSIZE",
                                    "TOKEN",
                                    "TOKEN2",
                                    "TOKENALT",
                                    "TOKENALT2",
                                    "SPLIT",
                                    "SPLIT2",
                                    "SPLITALT",
                                    "SPLITALT2",
                                    "STARTFOR",
                                    "FORCHECK",
                                    "FORINCREMENT",
                                    "SWITCH_COMPARE",
                                    "NEXT_CASE",
                                    "BREAK",
                                    "MINOR_BREAK",
                                    "CONTINUE",
                                    "BREAK_HERE",
                                    "CONTINUE_HERE",
                                    "CONTINUE_CORRECTION",
                                    "BREAK_MARK",
                                    "PUSH_SWITCH_MARK",
                                    "CLEAN_SWITCH_MARK",
                                    "DBLADD",
                                    "DBLMIN",
                                    "DBLMUL",
                                    "DBLDIV",
                                    "DBLPOW",
                                    "NEGATE",
                                    "PUSHDBLSYM",
                                    "POP",
                                    "POPDBLSYM",
                                    "PUSHDBL",
                                    "REQUIRE",
                                    "PUSHFREE",
                                    "MAKELOCAL",
                                    "MAKESTATIC",
                                    "NUMPARAM",
                                    "CALL",
                                    "QCALL",
                                    "PUSHSYMLIST",
                                    "POPSYMLIST",
                                    "RET_FROM_FUN",
                                    "USER_FUNCTION",
                                    "RETVAL",
                                    "END_FUNCTION",
                                    "FUNCTION_OR_ARRAY",
                                    "STRINGFUNCTION_OR_ARRAY",
                                    "POKE",
                                    "POKEFILE",
                                    "SWAP",
                                    "DUPLICATE",
                                    "DOCU",
                                    "AND",
                                    "OR",
                                    "NOT",
                                    "LT",
                                    "GT",
                                    "LE",
                                    "GE",
                                    "EQ",
                                    "NE",
                                    "STREQ",
                                    "STRNE",
                                    "???",
                                    "???",
                                    "???",
                                    "???",
                                    "PUSHSTRSYM",
                                    "POPSTRSYM",
                                    "PUSHSTR",
                                    "CONCAT",
                                    "PUSHSTRPTR",
                                    "CHANGESTRING",
                                    "GLOB",
                                    "PRINT",
                                    "READ",
                                    "RESTORE",
                                    "QRESTORE",
                                    "ONESTRING",
                                    "READDATA",
                                    "DATA",
                                    "OPEN",
                                    "CHECKOPEN",
                                    "CHECKSEEK",
                                    "CLOSE",
                                    "cPUSHSTREAM",
                                    "cPOPSTREAM",
                                    "SEEK",
                                    "SEEK2",
                                    "TESTEOF",
                                    "WAIT",
                                    "BELL",
                                    "MOVE",
                                    "CLEARSCR",
                                    "COLOUR",
                                    "???",
                                    "ERROR",
                                    "PUTCHAR",
                                    "OPENWIN",
                                    "CLOSEWIN"};
// Catches an entry added or lost, including a forgotten comma, which would join two neighbouring
// strings into one. It checks the count only, not the order.
static_assert(sizeof names / sizeof names[0] == 131, "name table covers types 0..130");

// The member initializers of command give the starting state: null links, zero tags and a
// cache_epoch pointing at main_epoch.
static command *new_record() { return new command; }

// Starts a list of one empty record that is both root and head; lastcmd stays null until a command
// is added.
void init_commands() {
    cmdroot = new_record();
    cmdhead = cmdroot;
    lastcmd = nullptr;
    commandcount = 0;
    // The placeholder goes in first, so that types above CLOSEWIN have printable text too; the
    // next loop then overwrites the part the table covers.
    for (int i = 0; i < COMMAND_TYPES; i++) explanation[i] = "???";
    for (int i = 0; i <= CLOSEWIN; i++) explanation[i] = names[i];
    // These types lie past the table's last index, 130, so they are named one by one.
    // COMMAND_TYPES must stay above 239 for the stores to be in bounds.
    explanation[150] = "TEXT";
    explanation[237] = "DOT";
    explanation[238] = "LINE";
    explanation[239] = "CIRCLE";
}

// Returns the record just filled, which is the one cmdhead pointed at before the call. Afterwards
// lastcmd is that record and cmdhead the empty one behind it. After init_commands the first call
// fills cmdroot with serial 0, the second its successor with serial 1.
command *add_command(int type, const char *name) {
    if (infolevel >= DEBUG) std_diag("creating", type, name);
    command *c = cmdhead;
    c->type = type;
    c->line = yylineno;
    c->library = currlib;
    c->serial = commandcount++;
    // An empty name is stored as null, like a missing one.
    c->name = (name && *name) ? my_strdup(name) : nullptr;
    // Only these three links are cleared again. Other fields, such as tag, keep what the record
    // already holds: the defaults, unless something was written through cmdhead beforehand.
    c->pointer = nullptr;
    c->jump = nullptr;
    c->chain = nullptr;
    c->switch_number = get_switch_id();
    // Only a library's first DATA command sets the two pointers, so reading starts there; later
    // ones leave both alone. Without a current library nothing is recorded.
    if (type == DATA && currlib && !currlib->first_data) {
        currlib->first_data = c;
        currlib->data_pointer = c;
    }
    // Tests the argument, not c->name, so a command created with an empty name is on the chain
    // with a null name.
    if (name) {
        if (lastref) lastref->ref_next = c;
        lastref = c;
    }
    command *fresh = new_record();
    fresh->prev = c;
    c->next = fresh;
    lastcmd = c;
    cmdhead = fresh;
    return c;
}

// Appends a record for `path`, or finds that it is already there: a repeated path gives the
// existing record in a bound program and null otherwise, so callers must be ready for null. Paths
// are compared byte by byte, so two spellings of one file count as different. currlib is left for
// the caller to set.
libfile *new_file(const char *path, const char *short_name) {
    libfile *last = nullptr;
    for (libfile *l = libfile_first; l; l = l->next) {
        if (std::strcmp(l->path, path) == 0) return is_bound ? l : nullptr;
        last = l;
    }
    libfile *l = new libfile;
    // `last` is null only when the chain was empty; libfile_first therefore stays the first record
    // ever registered.
    if (last) last->next = l;
    else libfile_first = l;
    l->path = my_strdup(path);
    l->path_length = (int)std::strlen(path);
    if (short_name) {
        l->short_name = my_strdup(short_name);
    } else {
        size_t len = std::strlen(path);
        // The length is tested first, since an empty path has no last character to look at. A path
        // ending in a separator has no file part, so its short name is empty.
        if (len == 0 || path[len - 1] == '/' || path[len - 1] == '\\') {
            l->short_name = my_strdup("");
        } else {
            const char *base = path;
            // Leaves base just after the last separator of either kind, or at the start when there
            // is none.
            for (const char *p = path; *p; p++)
                if (*p == '/' || *p == '\\') base = p + 1;
            // A leading dot stays part of the name.
            const char *dot = base[0] ? std::strchr(base + 1, '.') : nullptr;
            // Cuts at the first dot found, not the last: "lib/graph.tools.yab" gives base
            // "graph.tools.yab" and the short name "graph", while ".setup.yab" gives ".setup".
            // Without such a dot the whole base is kept.
            l->short_name = dot ? my_strndup(base, dot - base) : my_strdup(base);
        }
    }
    // Measured on the stored copy, so it holds for a given name and a derived one alike.
    l->short_name_length = (int)std::strlen(l->short_name);
    return l;
}
