// The toolkit side of the GUI: what every GUI method needs. Everything here
// runs on the toolkit (first) thread, inside a call from the interpreter,
// which waits; toolkit handlers (clicks, keys, drops) run on the same thread
// between calls.
#pragma once

#include "engine/command_types.h"
#include "gui/bridge/gui_call.h"
#include "gui/bridge/gui_types.h"
#include "gui/qt/zuvlist.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

class QWidget;
class QLocalServer;
class ZuvWindow;
class ZuvView;

// A GUI method: reads its arguments from c, leaves its result in c, and
// reports failures with gui_error / gui_type_error and then returns.
using gui_method = void (*)(gui_call &c);

// Registers a method for an operation (command type, or GUI_FUNCTION_BASE
// plus a function code). Operations without a method stop the program with
// "<FORM> is not available yet".
struct gui_register {
    gui_register(int op, gui_method m);
};
// Registers work for a call that is handed over without waiting, done on
// the interpreter's thread before it is queued. It may read only what the
// toolkit thread does not change meanwhile.
struct gui_prepare_register {
    gui_prepare_register(int op, gui_method m);
};
#define ZUV_CONCAT2(a, b) a##b
#define ZUV_CONCAT(a, b) ZUV_CONCAT2(a, b)
#define ZUV_METHOD(op)                                                                         \
    static void ZUV_CONCAT(gui_method_, __LINE__)(gui_call & c);                               \
    static gui_register ZUV_CONCAT(gui_reg_, __LINE__)(op, ZUV_CONCAT(gui_method_, __LINE__)); \
    static void ZUV_CONCAT(gui_method_, __LINE__)(gui_call & c)
#define ZUV_FUNCTION(code) ZUV_METHOD(GUI_FUNCTION_BASE + (code))

// The fatal GUI errors (printed by the interpreter side with its line).
void gui_error(gui_call &c, const char *message);
void gui_type_error(gui_call &c, const char *id, const char *type_word);
inline bool gui_failed(const gui_call &c) { return c.status != gui_status::ok; }

// Arguments.
inline const char *arg_s(const gui_call &c, int i) { return c.str[i] ? c.str[i] : ""; }
inline QString arg_q(const gui_call &c, int i) { return QString::fromUtf8(arg_s(c, i)); }
inline double arg_n(const gui_call &c, int i) { return c.num[i]; }
int arg_i(const gui_call &c, int i);      // truncated toward zero, clamped to int32
QRect arg_rect(const gui_call &c, int i); // numbers i..i+3: x1,y1 TO x2,y2, both edges included

// Rectangles include both edges: x1..x2 is x2-x1+1 pixels, widths read back as x2-x1.
QRect be_rect(double x1, double y1, double x2, double y2);
inline int be_width(const QRect &r) { return r.width() - 1; }
inline int be_height(const QRect &r) { return r.height() - 1; }

// Option strings: case-insensitive substring search.
bool ifind(const char *haystack, const char *needle);
// The comma-separated fields of a font or option text, empty ones kept.
std::vector<std::string> comma_fields(const char *text);
// A size given in pixels as a font point size on the main screen.
double pixels_to_points(double pixels);

// The application object of the toolkit side.
struct ZuvApplication {
    ZuvList registry;
    std::vector<ZuvWindow *> windows; // creation order
    std::string app_events;           // pending application-level events
    std::string carried;              // collected but not yet returned (too long)
    bool quit_flag = false;

    // Drawing settings shared by every view, bitmap and canvas.
    bool outline = false;
    int alpha = 255;
    unsigned char pattern[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

    // Last mouse movement seen in one of our windows (MOUSE MESSAGE$).
    QWidget *last_moved = nullptr;
    QPointF last_global;      // where it was, in screen coordinates
    int last_buttons = 0;     // Qt::MouseButtons seen with it
    Qt::MouseButtons pressed; // pressed since MOUSE MESSAGE$ last reported
    bool cursor_obscured = false;

    QLocalServer *server = nullptr;
    gui_host *host = nullptr;
};
extern ZuvApplication *gui;

// Registry generation: changes with every registration and removal, so
// that the interpreter side can trust a drawing target it resolved before.
void registry_changed();

// Lookups (Part of every GUI method). The view lookup returns null after
// reporting the type error "VIEW" or "Unable to lock window".
ZuvView *view_lookup(gui_call &c, const char *id);
// A registered view of that name, or null, without an error.
ZuvView *registered_view(const char *id);
// The toolkit's name search: pre-order over the subtree, the widget itself first.
QWidget *find_view(QWidget *root, const char *name);
// Control lookup: searches the subtrees of the registered views in
// registration order for a widget named id that passes `test`.
template <class Test> QWidget *control_lookup(gui_call &c, const char *id, const char *type_word, Test test);
QWidget *control_search(const char *id, bool (*test)(QWidget *, void *), void *data);
template <class Test> QWidget *control_lookup(gui_call &c, const char *id, const char *type_word, Test test) {
    auto thunk = [](QWidget *w, void *d) { return (*static_cast<Test *>(d))(w); };
    QWidget *w = control_search(id, thunk, &test);
    if (!w) gui_type_error(c, id, type_word);
    return w;
}
// The window a widget belongs to.
ZuvWindow *window_of(QWidget *w);
// Removes every child of p and its subtree: registry entries, drawings and widgets.
void remove_children(QWidget *p);
// Forgets every registry entry of w (before w is deleted).
void unregister_widget(QWidget *w);
// Called for every widget of a subtree that is being removed (canvases
// leave their list, menu bars hide their menus, ...).
extern std::vector<void (*)(QWidget *)> removal_hooks;

// Resizing mode given to views and controls created in w now (the window's
// layout; "standard" is follow right and bottom).
int new_view_mode(ZuvWindow *w);
// Stores a widget's resizing mode and its frame, which its container's
// resize handling follows.
void set_follow(QWidget *w, int mode);
// Applies the resizing modes of p's children after p changed its size.
void follow_children(QWidget *p);

// The widget style of every window (Fusion, scroll bars made plainer).
class QStyle;
QStyle *gui_style();

// Fonts (Be sizes are pixels).
QFont plain_font();
QFont bold_font();
QFont fixed_font();
QColor panel_color();

// The stored mouse state of a view or canvas as MOUSE MESSAGE$ view$ gives
// it ("x:y:b1:b3:b2"): buttons pressed since the last report count as held
// once, and are forgotten then.
std::string stored_mouse(int x, int y, int primary, int tertiary, int secondary, Qt::MouseButtons &pressed);

// Test hook: runs the next block of the test script (ZUV_TEST_GUI_SCRIPT)
// before MESSAGE$ collects.
void run_test_script_block();

// Shutdown of every window (end of run).
void quit_all_windows();

// The scripting server of this program (MESSAGE SEND from others).
void start_scripting_server();
