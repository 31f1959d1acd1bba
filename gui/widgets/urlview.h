// URLView: a link label. A line of underlined text that opens its link
// when clicked, changes colour under the mouse, offers "open" and "copy"
// on the secondary button, and can be dragged out. It queues no events.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointF>
#include <QString>
#include <utility>
#include <vector>

class QMimeData;

enum class link_kind { none, email, ftp, html };

class URLView : public QLabel {
public:
    URLView(const QRect &frame, const char *name, const QString &text, const QString &url, QWidget *parent);

    void SetURL(const QString &url);
    void SetEnabled(bool flag);
    bool IsEnabled() const { return enabled; }
    void SetColor(const QColor &c) { set_colour(color, c); }
    void SetClickColor(const QColor &c) { set_colour(click_color, c); }
    void SetHoverColor(const QColor &c) { set_colour(hover_color, c); }
    void SetDisabledColor(const QColor &c) { set_colour(disabled_color, c); }
    void SetHoverEnabled(bool flag) { hover_enabled = flag; }
    void SetDraggable(bool flag) { draggable = flag; }
    void SetUnderlineThickness(int t) {
        underline_thickness = t;
        update();
    }
    void SetIconSize(int s) { icon_size = s; }
    void AddAttribute(const QString &name, const QString &value) { attributes.emplace_back(name, value); }

    const QString &url() const { return link; }
    link_kind kind() const;
    // The address without "mailto:" for e-mail links, else the whole url.
    QString important_part() const;
    // The colour the text is drawn in now.
    QColor drawing_colour() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // Which of the colours is shown; a colour change shows at once.
    enum class shown { normal, click, hover };
    enum class transit { entered, inside, exited, outside };

    QString link;
    QColor color{0, 0, 255, 0};              // blue
    QColor click_color{255, 0, 0, 0};        // red
    QColor hover_color{0, 0, 120, 0};        // dark_blue
    QColor disabled_color{100, 100, 100, 0}; // gray
    bool enabled = true;
    bool hover_enabled = true;
    bool draggable = true;
    int underline_thickness = 1;
    int icon_size = 16;
    bool selected = false;
    bool hovering = false;
    bool dragging = false;
    bool popup_requested = false;
    QPointF press_point;
    std::vector<std::pair<QString, QString>> attributes;

    shown state = shown::normal;
    bool in_view = false;          // the pointer was last seen inside the view
    Qt::MouseButtons buttons_seen; // buttons of the last mouse event

    void set_colour(QColor &field, const QColor &c) {
        field = c;
        update();
    }
    void show_colour(shown s) {
        state = s;
        update();
    }
    int text_left() const;
    QRect text_rect() const;
    void moved(transit t, QPointF p, bool pressed);
    void start_drag();
    void finish_press(bool over);
};

// Link services of the label (urlview_link.cpp).
link_kind url_kind(const QString &url);
// The name of the desktop's preferred application for a kind, "" when none.
QString preferred_application(link_kind k);
// Opens the url with the preferred application; a failure shows the warning alert.
void launch_url(link_kind k, const QString &url);
void copy_link(const QString &important);
// The data a drag of the label carries (bookmark, or person for e-mail links).
QMimeData *link_drag_data(const URLView *v);
// Context menu on the secondary button; returns the chosen label or "".
QString link_popup(URLView *v, const QPoint &global);
