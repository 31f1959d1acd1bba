// Entry point of the toolkit module: starts the Qt application in the
// process's first thread and runs the interpreter's calls there, in order.
#include "engine/function_codes.h"
#include "gui/bridge/catalog.h"
#include "gui/qt/gui.h"

#include <QGuiApplication>
#include <QScreen>
#include "gui/graphics/window.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <mutex>
#include <thread>

ZuvApplication *gui = nullptr;

// ---- methods ---------------------------------------------------------------

static gui_method methods[GUI_OPERATIONS];

gui_register::gui_register(int op, gui_method m) {
    if (op > 0 && op < GUI_OPERATIONS) methods[op] = m;
}

static gui_method preparers[GUI_OPERATIONS];

gui_prepare_register::gui_prepare_register(int op, gui_method m) {
    if (op > 0 && op < GUI_OPERATIONS) preparers[op] = m;
}

struct form_table {
    const char *form[GUI_OPERATIONS] = {};
    form_table() {
#define ROW(type, wrapper, bridge, args, how, f) form[type] = f;
#define FN_ROW(code, wrapper, bridge, args, result, how, f) form[GUI_FUNCTION_BASE + code] = f;
        ZUV_GUI_STATEMENTS(ROW)
        ZUV_GUI_FUNCTIONS(FN_ROW)
#undef ROW
#undef FN_ROW
    }
};
static const form_table forms;

void gui_error(gui_call &c, const char *message) {
    if (c.status != gui_status::ok) return; // the first error is the one reported
    c.status = gui_status::general_error;
    c.message = message ? message : "";
}

void gui_type_error(gui_call &c, const char *id, const char *type_word) {
    if (c.status != gui_status::ok) return;
    c.status = gui_status::type_error;
    c.message = id ? id : "";
    c.type_word = type_word ? type_word : "";
}

static void execute(gui_call &c) {
    if (c.op <= 0 || c.op >= GUI_OPERATIONS) return;
    if (gui_method m = methods[c.op]) {
        m(c);
        return;
    }
    std::string msg = forms.form[c.op] ? forms.form[c.op] : "This statement";
    msg += " is not available yet";
    gui_error(c, msg.c_str());
}

// ---- helpers ---------------------------------------------------------------

std::vector<std::string> comma_fields(const char *text) {
    std::vector<std::string> fields(1);
    for (const char *p = text; *p; p++) {
        if (*p == ',') fields.emplace_back();
        else fields.back() += *p;
    }
    return fields;
}

double pixels_to_points(double pixels) {
    QScreen *screen = QGuiApplication::primaryScreen();
    return pixels * 72.0 / (screen ? screen->logicalDotsPerInch() : 96);
}

int arg_i(const gui_call &c, int i) {
    double v = c.num[i];
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

static int pixel(double v) {
    if (!(v == v)) return 0;
    if (v > 1e8) return 100000000;
    if (v < -1e8) return -100000000;
    return int(std::floor(v + 0.5));
}

QRect be_rect(double x1, double y1, double x2, double y2) {
    return QRect(QPoint(pixel(x1), pixel(y1)), QPoint(pixel(x2), pixel(y2)));
}

QRect arg_rect(const gui_call &c, int i) {
    return be_rect(c.num[i], c.num[i + 1], c.num[i + 2], c.num[i + 3]);
}

bool ifind(const char *haystack, const char *needle) {
    if (!haystack || !needle) return false;
    size_t n = std::strlen(needle);
    for (const char *h = haystack; *h; h++) {
        size_t k = 0;
        while (k < n && h[k] &&
               std::tolower(static_cast<unsigned char>(h[k])) ==
                   std::tolower(static_cast<unsigned char>(needle[k])))
            k++;
        if (k == n) return true;
    }
    return n == 0;
}

// The fonts are fixed, like the widget style, whatever the desktop's
// settings: programs place their texts for these metrics (the plain font
// is 10 pixels high, so that "Source Folder" fits in 70 pixels). Where the
// family is missing, the font system picks the closest one.
static QFont gui_font(const char *family, QFont::StyleHint hint) {
    QFont f(QString::fromLatin1(family));
    f.setStyleHint(hint);
    f.setPointSizeF(pixels_to_points(10));
    return f;
}
QFont plain_font() { return gui_font("DejaVu Sans", QFont::SansSerif); }
QFont bold_font() {
    QFont f = plain_font();
    f.setBold(true);
    return f;
}
QFont fixed_font() { return gui_font("DejaVu Sans Mono", QFont::Monospace); }
QColor panel_color() { return QApplication::palette().color(QPalette::Window); }

// ---- the call queue --------------------------------------------------------
//
// The interpreter hands each call to this thread through `pending`. The
// first call after a quiet spell wakes the event loop with a posted event;
// the drain then runs the calls and, for a short while after the last one,
// watches the queue itself, so that a program issuing calls back to back
// meets a thread that is already awake instead of a queued event each time.
// The interpreter likewise watches for its result briefly before it sleeps.
// Neither side spins longer than that: a program waiting in message$ or
// wait costs no processor time, and the event loop gets its turn at least
// once per slice, however fast the calls come.

namespace {

struct job {
    gui_call *wait = nullptr; // the interpreter waits for this one
    gui_call call;            // a call nobody waits for
};

std::mutex qmutex;
std::vector<job> pending;
bool drain_posted = false;              // a drain event is on its way
bool draining = false;                  // the drain is watching the queue
std::atomic<size_t> queued{0};          // pending.size(), read without the lock
std::atomic<int> call_done{0};          // the waited-for call has finished
std::atomic<bool> waiter_asleep{false}; // the interpreter sleeps on call_done
std::atomic<unsigned> generation{1};
QObject *drainer = nullptr;
const QEvent::Type DrainEvent = QEvent::Type(QEvent::User + 17);
constexpr size_t MAX_PENDING = 10000;
constexpr int SHUTDOWN = -1;
// How long each side keeps watching before it sleeps, and the longest run
// of calls between two turns of the event loop: at least SLICE, longer
// when the turn itself took long (a repaint of a large list), so that the
// calls keep most of the time; never more than LONGEST.
constexpr auto WATCH = std::chrono::microseconds(60);
constexpr auto SLICE = std::chrono::milliseconds(8);
constexpr auto LONGEST = std::chrono::milliseconds(100);
std::chrono::steady_clock::time_point gave_way{}; // when the drain left calls waiting

// One step of a watch. Every few steps the processor is offered to other
// threads: on a busy machine the thread we wait for may be waiting for
// this very processor.
inline void relax(int i) {
    if ((i & 15) == 15) {
        std::this_thread::yield();
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void post_drain() { QCoreApplication::postEvent(drainer, new QEvent(DrainEvent)); }

// Waits until a call is queued or the watch ends; true when one came.
bool watch_queue() {
    const auto until = std::chrono::steady_clock::now() + WATCH;
    for (int i = 0;; i++) {
        if (queued.load(std::memory_order_acquire)) return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
        relax(i);
    }
}

void drain() {
    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    auto slice = std::chrono::duration_cast<clock::duration>(SLICE);
    if (gave_way != clock::time_point{}) {
        slice =
            std::clamp(3 * (started - gave_way), slice, std::chrono::duration_cast<clock::duration>(LONGEST));
        gave_way = {};
    }
    std::vector<job> jobs;
    bool ran = false;   // a call has run since the event loop's last turn
    bool woken = false; // the last waited-for call's answer woke the interpreter
    {
        std::lock_guard<std::mutex> lock(qmutex);
        drain_posted = false;
        draining = true;
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(qmutex);
            jobs.swap(pending);
            queued.store(0, std::memory_order_release);
        }
        bool stop = false;
        for (job &j : jobs) {
            if (!j.wait) {
                execute(j.call);
                ran = true;
                continue;
            }
            // A call the program waits for sees the toolkit as it would
            // after a turn of the event loop: what the calls before it left
            // pending (layouts, geometry, timers due) has been done. A
            // query leaves nothing pending, except message$, which plays
            // the test hook's actions.
            if (ran) QCoreApplication::processEvents();
            ran = j.wait->op < GUI_FUNCTION_BASE || j.wait->op == GUI_FUNCTION_BASE + fGETMESSAGES;
            if (j.wait->op == SHUTDOWN) {
                quit_all_windows();
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                QCoreApplication::exit(0);
                stop = true;
            } else {
                execute(*j.wait);
            }
            call_done.store(1, std::memory_order_release);
            call_done.notify_one();
            woken = waiter_asleep.load(std::memory_order_acquire);
        }
        jobs.clear();
        // An interpreter that had gone to sleep takes a while to wake and
        // come back: watching for it then only keeps a processor from it,
        // and from the X server and the threads a round trip waits for.
        if (!stop && !woken && clock::now() - started < slice && watch_queue()) continue;
        // Back to the event loop; calls that came meanwhile get a new event.
        std::unique_lock<std::mutex> lock(qmutex);
        if (!stop && pending.empty()) {
            draining = false;
            return;
        }
        draining = false;
        bool need = !drain_posted && !pending.empty();
        drain_posted = drain_posted || need;
        lock.unlock();
        if (need) {
            gave_way = clock::now();
            post_drain();
        }
        return;
    }
}

class Drainer : public QObject {
public:
    bool event(QEvent *e) override {
        if (e->type() != DrainEvent) return QObject::event(e);
        drain();
        return true;
    }
};

// Queues a job and wakes the drain unless it is awake or already called.
void enqueue(job &&j, size_t &size) {
    std::unique_lock<std::mutex> lock(qmutex);
    pending.push_back(std::move(j));
    size = pending.size();
    queued.store(size, std::memory_order_release);
    bool need = !draining && !drain_posted;
    drain_posted = drain_posted || need;
    lock.unlock();
    if (need) post_drain();
}

void call(gui_call *c) {
    call_done.store(0, std::memory_order_relaxed);
    waiter_asleep.store(false, std::memory_order_relaxed);
    job j;
    j.wait = c;
    size_t n;
    enqueue(std::move(j), n);
    // Most calls take a few microseconds: watch for the answer, then sleep.
    // After a call that was not answered within the watch (a window or a
    // control made, a dialog), the next watch is short, so that a program
    // doing such work does not keep a processor busy for nothing.
    static bool answered = true;
    const auto until = std::chrono::steady_clock::now() + (answered ? WATCH : WATCH / 8);
    answered = true;
    for (int i = 0; !call_done.load(std::memory_order_acquire); i++) {
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) {
            answered = false;
            waiter_asleep.store(true, std::memory_order_release);
            while (!call_done.load(std::memory_order_acquire)) call_done.wait(0, std::memory_order_acquire);
            break;
        }
        relax(i);
    }
}

void post(gui_call &&c) {
    if (c.op > 0 && c.op < GUI_OPERATIONS && preparers[c.op]) preparers[c.op](c);
    job j;
    j.call = std::move(c);
    size_t n;
    enqueue(std::move(j), n);
    if (n >= MAX_PENDING) {
        // Keep the queue bounded when the program draws faster than the toolkit.
        gui_call sync;
        call(&sync);
    }
}

unsigned current_generation() { return generation.load(std::memory_order_acquire); }

void shutdown() {
    gui_call c;
    c.op = SHUTDOWN;
    call(&c);
}

// Application-wide events: quit requests and the last mouse movement.
class AppFilter : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        switch (e->type()) {
        case QEvent::Quit:
            if (o == qApp) {
                gui->quit_flag = true;
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (o->isWidgetType()) {
                auto *w = static_cast<QWidget *>(o);
                if (window_of(w)) {
                    last = w;
                    auto *m = static_cast<QMouseEvent *>(e);
                    gui->last_global = m->globalPosition();
                    gui->last_buttons = int(m->buttons());
                }
                gui->last_moved = last.data();
            }
            if (gui->cursor_obscured) {
                gui->cursor_obscured = false;
                QApplication::restoreOverrideCursor();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // Buttons change where the pointer last moved; a press is kept
            // until MOUSE MESSAGE$ has reported it.
            if (o->isWidgetType() && window_of(static_cast<QWidget *>(o))) {
                auto *m = static_cast<QMouseEvent *>(e);
                last = static_cast<QWidget *>(o);
                gui->last_moved = last.data();
                gui->last_global = m->globalPosition();
                gui->last_buttons = int(m->buttons());
                if (e->type() == QEvent::MouseButtonPress) gui->pressed |= m->button();
            }
            break;
        case QEvent::Destroy:
            if (o == last.data()) gui->last_moved = nullptr;
            break;
        default: break;
        }
        return false;
    }
    QPointer<QWidget> last;
};

void quiet(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    // The toolkit's own chatter would mix with the program's diagnostics.
    if (std::getenv("ZUV_QT_MESSAGES") || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

} // namespace

void registry_changed() { generation.fetch_add(1, std::memory_order_acq_rel); }

extern "C" __attribute__((visibility("default"))) int zuvgui_main(gui_host *host) {
    qInstallMessageHandler(quiet);
    static int qargc = 1;
    static char *qargv[2] = {host->argv && host->argc > 0 ? host->argv[0] : const_cast<char *>("zuv"),
                             nullptr};
    QApplication app(qargc, qargv);
    // QApplication adopts the user's locale for the whole process; the
    // interpreter prints and reads numbers ("%g", "%lf") and system error
    // texts as in the C locale, before and after the first GUI statement.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_MESSAGES, "C");
    app.setQuitOnLastWindowClosed(false);
    app.setStyle(gui_style());
    QApplication::setFont(plain_font());

    ZuvApplication state;
    state.host = host;
    gui = &state;
    Drainer d;
    drainer = &d;
    AppFilter filter;
    app.installEventFilter(&filter);

    host->call = call;
    host->post = post;
    host->generation = current_generation;
    host->shutdown = shutdown;
    start_scripting_server();
    host->ready(host, true, nullptr);
    app.exec();
    gui = nullptr;
    return 0;
}
