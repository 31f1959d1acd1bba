/*
 * Turns every catalog row into a bridge function and sends them all through carry(), which looks
 * up how the operation is done and then answers it in place, stops the program with a GUI error,
 * or starts the toolkit and hands the call over. The choice rests on the operation number in the
 * call, not on which bridge function was entered, so the caller must set that number first.
 * Arguments and results travel in the same gui_call. The short functions before the table forward
 * to the application object or serve the driver directly, without starting the toolkit.
 */
#include "gui/bridge/bridge.h"

#include "base/install_paths.h"
#include "engine/function_codes.h"
#include "engine/command.h"
#include "gui/bridge/application.h"
#include "gui/bridge/gui_call.h"
#include "gui/bridge/gui_types.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

ZuvInterface *zuv = nullptr;
char *appdirectory = nullptr;
// WINDOW COUNT is answered from this counter alone, without asking the toolkit, so whatever opens
// or closes a window must keep it in step.
int winopened = 0;

// KillThread never returns, which is what lets this function keep the noreturn promise made in its
// declaration.
void zi_exit(int code, ZuvInterface *app) { app->KillThread(code); }

// The bell character goes to stderr, so it does not end up in program output redirected from
// stdout, and it needs no toolkit.
void zi_beep() {
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

const char *zi_GetApplicationDirectory(ZuvInterface *app) {
    // Static, so that the characters outlive the return. Each call assigns the string anew, so a
    // caller that keeps the text beyond the next call must copy it.
    static std::string dir;
    dir = executable_folder();
    return dir.c_str();
}

void zi_SetMainFileName(const char *name, ZuvInterface *app) { app->SetMainFileName(name); }

void zi_SetCurrentLineNumber(int line, const char *library, ZuvInterface *app) {
    app->SetCurrentLineNumber(line, library);
}

namespace {

// How each operation is carried out (catalog column "how").
enum how { T, N, W, Z, C };

// A number without a catalog row keeps these defaults and would be passed to the toolkit like any
// T row.
struct op_info {
    how kind = T;
    const char *form = "";
};

// Statements and functions share one array indexed by operation number. A function's code is
// shifted by GUI_FUNCTION_BASE so that it cannot land on a command type, and if two rows had the
// same number the later one would silently replace the earlier.
struct op_table {
    op_info ops[GUI_OPERATIONS];
    op_table() {
// The letter in a row's "how" column becomes an enumerator of the enum above, so that enum must be
// in scope where the rows are expanded. The bare n or s in the result column is dropped by the
// macro and needs no definition.
#define ROW(type, wrapper, bridge, args, h, f) ops[type] = {h, f};
#define FN_ROW(code, wrapper, bridge, args, result, h, f) ops[GUI_FUNCTION_BASE + code] = {h, f};
        ZUV_GUI_STATEMENTS(ROW)
        ZUV_GUI_FUNCTIONS(FN_ROW)
#undef ROW
#undef FN_ROW
    }
};
// Filled once during static initialisation and constant afterwards, so carry() reads it without a
// lock.
const op_table table;

// The forms that the interpreter answers itself.
void computed(gui_call &c, ZuvInterface *app) {
    // Only function rows are marked C, so taking the base away gives back the function code. A new
    // C row also needs a case here; without one it leaves the call's result fields as they came
    // in.
    switch (c.op - GUI_FUNCTION_BASE) {
    case fNUMWINDOWS: c.number = winopened; break;
    case fISCOMPUTERON: c.number = 1; break;
    // The text comes back untranslated. A null argument becomes an empty string, because a
    // std::string must not be assigned from a null pointer.
    case fGETTRANSLATION: c.result = c.str[0] ? c.str[0] : ""; break;
    // The delivery status is itself the function's value: a program sees 0 when the text arrived
    // and 1 when no program has that signature.
    case fMESSAGESEND: c.number = message_send(c.str[0], c.str[1]); break;
    case fCREATESVG: c.number = 2; break;
    default: break;
    }
}

// The common path of all bridge functions. The operation number is used directly as an index, so
// it must lie from 0 to GUI_OPERATIONS - 1.
void carry(gui_call &c, ZuvInterface *app) {
    const op_info &info = table.ops[c.op];
    switch (info.kind) {
    // This case and the next have no break because ErrorGen never returns; if it ever did, control
    // would run on into the cases below.
    case N: app->ErrorGen("zuv was not compiled with this command!");
    case W: app->ErrorGen("Sorry, this command is not working yet");
    // Leaves before the toolkit is started, so a program whose only GUI statement is LOCALIZE
    // never loads it. For a function such as TREEBOX GET with an option, the program reads 0.
    case Z: c.number = 0; return;
    case C: computed(c, app); return;
    case T: break;
    }
    // Must come before the next line: host.call is null until the toolkit module has been loaded
    // and has set it. If the toolkit cannot start, this does not return.
    app->StartToolkit();
    // Blocks until the toolkit thread has finished with the call. The call and the strings it
    // points to therefore need to live only until this returns, and the status read below is
    // final.
    app->host.call(&c);
    // The toolkit side only records a failure in the call; it becomes fatal here, back on the
    // interpreter's side. For a general error the message field holds the whole text, for a type
    // error only the identifier, with the expected kind in type_word.
    if (c.status == gui_status::general_error) app->ErrorGen(c.message.c_str());
    if (c.status == gui_status::type_error) app->Error(c.message.c_str(), c.type_word.c_str());
}

} // namespace

// The SOUNDSTOP row, for example, becomes a function zi_SoundStop(gui_call &c, ZuvInterface *app)
// whose body is carry(c, app). The signature must stay the same as in the declaring macro of
// bridge.h, or the declared functions would have no definition.
#define DEFINE_BRIDGE(type, wrapper, bridge, args, how, form) \
    void bridge(gui_call &c, ZuvInterface *app) { carry(c, app); }
// Function rows have a result column that statement rows lack, seven columns against six, so they
// need a macro of their own.
#define DEFINE_FN_BRIDGE(code, wrapper, bridge, args, result, how, form) \
    void bridge(gui_call &c, ZuvInterface *app) { carry(c, app); }
ZUV_GUI_STATEMENTS(DEFINE_BRIDGE)
ZUV_GUI_FUNCTIONS(DEFINE_FN_BRIDGE)
