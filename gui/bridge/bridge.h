// Bridge functions between the interpreter and the application object.
// Every GUI statement and function reaches the toolkit through one zi_
// function of the catalog; the first ones serve the program driver.
#pragma once

#include "gui/bridge/catalog.h"

struct ZuvInterface;
struct gui_call;

extern ZuvInterface *zuv;  // the process's application object
extern char *appdirectory; // the directory of the interpreter's file
extern int winopened;      // windows opened by WINDOW OPEN and not yet closed

void zi_exit(int code, ZuvInterface *app) __attribute__((noreturn));
void zi_beep();
const char *zi_GetApplicationDirectory(ZuvInterface *app);
void zi_SetMainFileName(const char *name, ZuvInterface *app);
void zi_SetCurrentLineNumber(int line, const char *library, ZuvInterface *app);

// One per catalog row: carries the popped arguments in `c` to the toolkit
// (or answers itself for the forms this build does not have) and leaves
// the result in `c`. GUI errors never return.
#define ZUV_DECLARE_BRIDGE(type, wrapper, bridge, args, how, form) \
    void bridge(gui_call &c, ZuvInterface *app);
#define ZUV_DECLARE_FN_BRIDGE(code, wrapper, bridge, args, result, how, form) \
    void bridge(gui_call &c, ZuvInterface *app);
ZUV_GUI_STATEMENTS(ZUV_DECLARE_BRIDGE)
ZUV_GUI_FUNCTIONS(ZUV_DECLARE_FN_BRIDGE)
#undef ZUV_DECLARE_BRIDGE
#undef ZUV_DECLARE_FN_BRIDGE

// Values read by peek (gui/bridge/queries.cpp).
double zi_DeskbarPosition(ZuvInterface *app);
double zi_DeskbarExpanded(ZuvInterface *app);
double zi_DeskbarWidth(ZuvInterface *app);
double zi_DeskbarHeight(ZuvInterface *app);
double zi_DeskbarX(ZuvInterface *app);
double zi_DeskbarY(ZuvInterface *app);
double zi_DesktopWidth(ZuvInterface *app);
double zi_DesktopHeight(ZuvInterface *app);
double zi_TabHeight(ZuvInterface *app);
double zi_ScrollbarWidth(ZuvInterface *app);
double zi_MenuHeight(ZuvInterface *app);
const char *zi_RefsReceived(ZuvInterface *app);
