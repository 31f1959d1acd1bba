// Bridge functions between the interpreter and the application object.
// Those below serve the program driver; the GUI statements' bridge
// functions are declared with their wrappers.
#pragma once

struct ZuvInterface;

void zi_exit(int code, ZuvInterface *app) __attribute__((noreturn));
void zi_beep();
const char *zi_GetApplicationDirectory(ZuvInterface *app);
void zi_SetMainFileName(const char *name, ZuvInterface *app);
void zi_SetCurrentLineNumber(int line, const char *library, ZuvInterface *app);
