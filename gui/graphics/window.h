// ZuvWindow: a top-level window of the program. Its close box and
// activation changes only queue event strings; the program decides.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class ZuvView;

// What a control, menu item or shortcut reports to its window. The sender
// fills the fields its message code uses.
struct ZuvMessage {
    uint32_t what = 0;  // 'ZVbu', 'ZVcb', ...
    std::string source; // name of the sending control
    std::string text;   // text control contents, item label, shortcut text
    int value = 0;      // check box / slider value, list selection index
    int red = 0, green = 0, blue = 0;
    std::string view, menu, submenu; // menus: holder of the bar, menu, submenu
    bool has_field = true;           // 'ZVsh': whether the "shortcut" field exists
};

constexpr uint32_t zv_code(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

class ZuvWindow : public QWidget {
public:
    ZuvWindow(const QRect &frame, const QString &title, const char *id);
    ~ZuvWindow() override;

    // Builds the event string of a control message and queues it.
    void MessageReceived(const ZuvMessage &m);
    // Pending events: the control events followed by the drop events; both are emptied.
    std::string getMessages();

    int layout = -1;     // resizing mode for views created later; -1 standard
    int activation = -1; // 1 activated, 0 deactivated, -1 reported
    std::string drop_events;
    std::string id;
    std::string control_events;
    ZuvView *top = nullptr; // fills the window, named and registered as id

    // Window settings that the desktop cannot show but the program reads back.
    uint32_t flags = 0x80000;
    int look = 1, feel = 0;
    uint32_t workspaces = 0;
    bool closing = false; // WINDOW CLOSE or the end of the run, not the close box

    // Applies look, feel and flags without hiding the window or losing its place.
    void apply_window_flags();

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

// Tears the window down: its views leave the registry, the window closes.
void close_window(ZuvWindow *w);

// Sends the window behind the others and takes the activation from it.
void deactivate_window(ZuvWindow *w);

// Held around a modal dialog: when it has closed, the window that was
// active before it is active again (a bare X server gives the focus to
// nobody).
class ActiveWindowKeeper {
public:
    ActiveWindowKeeper();
    ~ActiveWindowKeeper();
    ActiveWindowKeeper(const ActiveWindowKeeper &) = delete;
    ActiveWindowKeeper &operator=(const ActiveWindowKeeper &) = delete;

private:
    ZuvWindow *before;
};
