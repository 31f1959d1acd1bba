// Desktop, task-bar and metric values for peek. Only these ask the toolkit;
// with no display to ask they are 0.
#include "gui/bridge/application.h"
#include "gui/bridge/bridge.h"
#include "gui/bridge/gui_call.h"
#include "gui/bridge/gui_types.h"

#include <string>

static double query(int which, ZuvInterface *app) {
    if (!app->ToolkitRunning()) {
        std::string why;
        if (!display_reachable(why)) return 0;
    }
    gui_call c;
    c.op = GUI_QUERY_BASE + which;
    app->StartToolkit();
    app->host.call(&c);
    return c.number;
}

double zi_DeskbarPosition(ZuvInterface *app) { return query(qDESKBARPOSITION, app); }
double zi_DeskbarExpanded(ZuvInterface *app) { return query(qDESKBAREXPANDED, app); }
double zi_DeskbarWidth(ZuvInterface *app) { return query(qDESKBARWIDTH, app); }
double zi_DeskbarHeight(ZuvInterface *app) { return query(qDESKBARHEIGHT, app); }
double zi_DeskbarX(ZuvInterface *app) { return query(qDESKBARX, app); }
double zi_DeskbarY(ZuvInterface *app) { return query(qDESKBARY, app); }
double zi_DesktopWidth(ZuvInterface *app) { return query(qDESKTOPWIDTH, app); }
double zi_DesktopHeight(ZuvInterface *app) { return query(qDESKTOPHEIGHT, app); }
double zi_TabHeight(ZuvInterface *app) { return query(qTABHEIGHT, app); }
double zi_ScrollbarWidth(ZuvInterface *) { return 14; }

// A menu bar can only exist in an open window: without one, no toolkit.
double zi_MenuHeight(ZuvInterface *app) { return winopened > 0 ? query(qMENUHEIGHT, app) : -1; }

// The path of the file last handed to the program, "" while there is none.
const char *zi_RefsReceived(ZuvInterface *app) {
    static std::string path;
    if (!app->ToolkitRunning()) return "";
    std::lock_guard<std::mutex> lock(app->host.refs_lock);
    path = app->host.refs;
    return path.c_str();
}
