// The test hook's module (zuvtesthook.so) and what it needs from the GUI
// module that loads it: plain functions, so the hook sees only Qt's own
// classes. The GUI module loads it only when ZUV_TEST_GUI_SCRIPT is set.
#pragma once

class QWidget;

struct test_hook_host {
    QWidget *(*widget)(const char *name); // a view or widget by identifier; null if none
    QWidget *(*window)(QWidget *w);       // the program's window holding w; null if none
};

// Plays the next block of the test script.
extern "C" void zuvtesthook_run_block(const test_hook_host *host);
using zuvtesthook_run_fn = void (*)(const test_hook_host *);
