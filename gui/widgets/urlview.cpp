// The link label's own widget: drawing and the mouse state machine.
#include "gui/widgets/urlview.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <cmath>

// Draws one line of text as a link and turns mouse events into colour changes, a launch, a popup
// menu or a drag. Move, enter and leave events each become a transit and meet in moved(), which
// sets the cursor and colour and may start a drag. A press on the text sets selected, and
// finish_press clears the press flags after the release or a drag that took it. The handlers share
// these flags and state, from which drawing_colour picks what paintEvent uses. Drag, menu and
// launch can run nested event loops, so the label may be gone when they return.
URLView::URLView(const QRect &frame, const char *name, const QString &text, const QString &url,
                 QWidget *parent)
    : QLabel(parent) {
    setObjectName(QString::fromUtf8(name));
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setGeometry(frame);
    SetURL(url);
}

link_kind URLView::kind() const { return url_kind(link); }

QString URLView::important_part() const {
    if (kind() == link_kind::email && link.startsWith(QLatin1String("mailto:"))) return link.mid(7);
    return link;
}

void URLView::SetURL(const QString &url) {
    link = url;
    link_kind k = url_kind(link);
    if (k == link_kind::email && !link.startsWith(QLatin1String("mailto:")))
        link.prepend(QLatin1String("mailto:"));
    // This only disables: setting a usable url later leaves the label disabled until
    // SetEnabled(true).
    if (k == link_kind::none) SetEnabled(false);
}

void URLView::SetEnabled(bool flag) {
    if (flag == enabled) return;
    enabled = flag;
    state = shown::normal;
    update();
}

QColor URLView::drawing_colour() const {
    QColor c = !enabled                ? disabled_color
               : state == shown::click ? click_color
               : state == shown::hover ? hover_color
                                       : color;
    // The stock colours carry alpha 0, which the original drawing ignored.
    c.setAlpha(255);
    return c;
}

// Left edge of the drawn text, shared by painting, hit tests and drag distances so that they
// agree. With width 101 and text 40 wide, W is 100: right-aligned text starts at 61 and fills
// columns 61 to 100, centred text starts at 30.
int URLView::text_left() const {
    const int W = width() - 1;
    const int tw = fontMetrics().horizontalAdvance(text());
    if (alignment() & Qt::AlignRight) return W - tw + 1;
    if (alignment() & Qt::AlignHCenter) return W / 2 - tw / 2;
    return 0;
}

// Limits hits to the text's own columns but takes the full height, so a click just above or below
// the letters still counts.
QRect URLView::text_rect() const {
    return QRect(text_left(), 0, fontMetrics().horizontalAdvance(text()), height());
}

void URLView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int W = width() - 1, B = height() - 1, d = fm.descent();
    const int tw = fm.horizontalAdvance(text());
    const int left = text_left();
    // The last underlined column, inclusive. For text under two pixels wide, or empty, right falls
    // below left and no line is drawn.
    const int right = (alignment() & Qt::AlignRight) ? W - 1 : left + tw - 2;
    const QColor c = drawing_colour();
    if (enabled && underline_thickness > 0 && right >= left)
        p.fillRect(QRect(QPoint(left, B - d), QPoint(right, B - d + underline_thickness - 1)), c);
    p.setPen(c);
    p.setFont(font());
    // The baseline sits one row above the underline: with height 20 and descent 4, B is 19, the
    // baseline is row 14 and the underline starts at row 15.
    p.drawText(QPointF(left, B - d - 1), text());
}

void URLView::mousePressEvent(QMouseEvent *e) {
    buttons_seen = e->buttons();
    e->accept();
    if (!enabled || !text_rect().contains(e->position().toPoint())) return;
    selected = true;
    // Kept relative to the text's left edge, because moved() measures the drag distance and
    // start_drag() places the hot spot from there.
    press_point = QPointF(e->position().x() - text_left(), e->position().y());
    // Equality, not a bit test: the menu is requested only when the right button is the sole one
    // down.
    if (e->buttons() == Qt::RightButton) popup_requested = true;
    show_colour(shown::click);
}

void URLView::mouseMoveEvent(QMouseEvent *e) {
    buttons_seen = e->buttons();
    e->accept();
    const bool now_in = rect().contains(e->position().toPoint());
    // The transit concerns the whole view, not the text; moved() tests the text itself. A pointer
    // last seen outside and now inside gives entered, and the next move gives inside.
    const transit t = now_in ? (in_view ? transit::inside : transit::entered)
                             : (in_view ? transit::exited : transit::outside);
    in_view = now_in;
    moved(t, e->position(), e->buttons() != Qt::NoButton);
}

void URLView::enterEvent(QEnterEvent *e) {
    // Whichever of the enter and move events comes first reports the entry; in_view stops the
    // second from reporting it again.
    if (in_view) return;
    in_view = true;
    moved(transit::entered, e->position(), buttons_seen != Qt::NoButton);
}

void URLView::leaveEvent(QEvent *) {
    if (!in_view) return;
    in_view = false;
    // A leave event has no position, and moved() uses none for exited; the point given merely lies
    // outside the text.
    moved(transit::exited, QPointF(-1, -1), buttons_seen != Qt::NoButton);
}

void URLView::moved(transit t, QPointF p, bool pressed) {
    if (!enabled || !window()->isActiveWindow()) return;
    // While a drag runs, its own event loop may deliver moves here; without this test they could
    // start a second drag.
    if (dragging || t == transit::outside) return;
    const bool over = text_rect().contains(p.toPoint());
    if (t == transit::exited) {
        unsetCursor();
        if (selected) {
            show_colour(shown::normal);
            if (draggable) start_drag();
        } else if (hovering && !pressed) {
            show_colour(shown::normal);
            hovering = false;
        }
        return;
    }
    if (!over) {
        // Entering beside the text has nothing to undo. Only a pointer already inside can have
        // just left the text, which ends the hover or turns a press into a drag.
        if (t != transit::inside) return;
        unsetCursor();
        if (selected) {
            show_colour(shown::normal);
            if (draggable) start_drag();
        } else if (hovering) {
            show_colour(shown::normal);
            hovering = false;
        }
        return;
    }
    if (!pressed) setCursor(Qt::PointingHandCursor);
    if (!selected) {
        if (hover_enabled && !pressed) {
            show_colour(shown::hover);
            hovering = true;
        }
    } else if (t == transit::entered || !draggable) {
        show_colour(shown::click);
    } else {
        const double dx = std::fabs(p.x() - text_left() - press_point.x());
        const double dy = std::fabs(p.y() - press_point.y());
        // One axis is enough: a move of 10 pixels still counts as a click, anything beyond it
        // starts the drag.
        if (dx > 10 || dy > 10) {
            show_colour(shown::normal);
            start_drag();
        }
    }
}

void URLView::start_drag() {
    // Set before exec() so that moved() ignores events during the drag and a release during it
    // does not open the link.
    dragging = true;
    QPointer<URLView> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(link_drag_data(this));
    // The drag image: the file type's icon, then the text at half transparency.
    const QFontMetrics fm = fontMetrics();
    const int tw = fm.horizontalAdvance(text());
    QPixmap image(icon_size + 4 + tw, std::max(icon_size, fm.height()));
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter p(&image);
        style()->standardIcon(QStyle::SP_FileIcon).paint(&p, QRect(0, 0, icon_size, icon_size));
        QColor c = color;
        c.setAlpha(128);
        p.setPen(c);
        p.setFont(font());
        p.drawText(QPoint(icon_size + 4, fm.ascent()), text());
    }
    drag->setPixmap(image);
    // Keeps the pointer over the letter that was pressed: 12 pixels into the text with a 16 pixel
    // icon gives 12 + 16 + 4 = 32 in the image.
    drag->setHotSpot(QPoint(int(press_point.x()) + icon_size + 4, int(press_point.y())));
    drag->exec(Qt::CopyAction);
    // The program may have removed the label while the drag was under way.
    if (!self) return;
    // When the drag took the button release, finish the press here.
    if (QGuiApplication::mouseButtons() == Qt::NoButton && dragging)
        finish_press(text_rect().contains(mapFromGlobal(QCursor::pos())));
}

void URLView::mouseReleaseEvent(QMouseEvent *e) {
    buttons_seen = e->buttons();
    e->accept();
    if (!enabled) return;
    const QPointF p = e->position();
    const bool over = text_rect().contains(p.toPoint());
    QPointer<URLView> self(this);
    if (popup_requested && over) {
        // Synchronous, 6 pixels above the point.
        const QString chosen = link_popup(this, mapToGlobal(p.toPoint() - QPoint(0, 6)));
        if (!self) return;
        // The words matched here come from the labels built in link_popup(), so a change of
        // wording there must be matched here.
        if (chosen.contains(QLatin1String("Open")) || chosen.contains(QLatin1String("Send")) ||
            chosen.contains(QLatin1String("Connect")))
            launch_url(kind(), link);
        else if (chosen.contains(QLatin1String("Copy"))) copy_link(important_part());
        else if (chosen.isEmpty()) show_colour(shown::normal);
    } else if (selected && over && !dragging && !popup_requested) {
        // A plain click: pressed and released on the text, with no drag under way and no menu
        // requested.
        launch_url(kind(), link);
    }
    if (!self) return;
    finish_press(over);
}

// The end of a press: the flags go, the colour follows the pointer.
void URLView::finish_press(bool over) {
    selected = dragging = popup_requested = false;
    if (over && hover_enabled) show_colour(shown::hover);
    else if (!hovering) show_colour(shown::normal);
}

// Children hear of their window's deactivation through this event.
bool URLView::event(QEvent *e) {
    if (e->type() == QEvent::WindowDeactivate && enabled) {
        // moved() ignores an inactive window, so a hover left set here would keep its colour until
        // the window is active again.
        hovering = false;
        show_colour(shown::normal);
    }
    return QLabel::event(e);
}

// The secondary button's menu comes from the button release.
void URLView::contextMenuEvent(QContextMenuEvent *e) { e->accept(); }
