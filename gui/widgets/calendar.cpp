// Calendars: a date field with a pop-up month calendar. Dates are written
// in the format given at creation ("DD.MM.YYYY", "MM/DD/YYYY", ...). A date
// the user picks is reported as <id>:<date>|; CALENDAR SET is silent.
#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/controls.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QSignalBlocker>

namespace {

// The program's format as a Qt date format: runs of D, M and Y (any case)
// are the day, month and year; everything else is shown as written.
// Empty when a part is missing.
QString qt_format(const QString &f) {
    QString out;
    bool day = false, month = false, year = false;
    for (int i = 0; i < f.size();) {
        const QChar ch = f[i].toUpper();
        int run = 1;
        while (i + run < f.size() && f[i + run].toUpper() == ch) run++;
        if (ch == 'D') {
            out += run == 1 ? "d" : "dd";
            day = true;
        } else if (ch == 'M') {
            out += run == 1 ? "M" : "MM";
            month = true;
        } else if (ch == 'Y') {
            out += run <= 2 ? "yy" : "yyyy";
            year = true;
        } else {
            QString lit = f.mid(i, run);
            lit.replace('\'', "''");
            out += '\'' + lit + '\'';
        }
        i += run;
    }
    return day && month && year ? out : QString();
}

// A date in that format; today for an empty text; invalid when unreadable
// or outside the calendar's years.
QDate read_date(const QString &text, const QString &format) {
    if (format.isEmpty()) return QDate();
    QDate d = text.isEmpty() ? QDate::currentDate() : QDate::fromString(text, format);
    // Qt reads a two-digit year as 19yy; take the year within fifty of this
    // one instead, so that a date written by GET$ reads back as the same day.
    if (d.isValid() && !text.isEmpty() && !format.contains("yyyy") &&
        d.year() + 100 <= QDate::currentDate().year() + 50)
        d = d.addYears(100);
    if (d < QDate(1752, 9, 14) || d > QDate(9999, 12, 31)) return QDate();
    return d;
}

class ZuvCalendar : public QDateEdit, public ZuvControl {
public:
    ZuvCalendar(const char *name, const QString &qt_fmt, QWidget *parent)
        : QDateEdit(parent), format(qt_fmt) {
        setObjectName(QString::fromUtf8(name));
        setDisplayFormat(qt_fmt);
        setCalendarPopup(true);
        // Typed dates count once confirmed; arrows and the calendar at once.
        setKeyboardTracking(false);
        connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
            ZuvMessage m = control_message(this, "ZVcl");
            m.text = d.toString(this->format).toStdString();
            send_message(this, m);
        });
    }
    void set_label(const QString &) override {} // a date field has no label
    void set_date(QDate d) {
        QSignalBlocker quiet(this);
        setDate(d);
    }
    const QString format;
};

ZuvCalendar *calendar(gui_call &c) {
    return static_cast<ZuvCalendar *>(control_lookup(
        c, arg_s(c, 0), "CALENDAR", [](QWidget *w) { return dynamic_cast<ZuvCalendar *>(w) != nullptr; }));
}

} // namespace

// CALENDAR x,y, id$, format$, date$, view$
ZUV_METHOD(CALENDAR1) {
    const QString format = qt_format(arg_q(c, 1));
    const QDate d = read_date(arg_q(c, 2), format);
    if (!d.isValid()) return gui_error(c, "Invalid date");
    ZuvView *parent = control_parent(c, arg_s(c, 3));
    if (!parent) return;
    auto *cal = new ZuvCalendar(arg_s(c, 0), format, parent);
    cal->set_date(d);
    cal->setGeometry(QRect(arg_point(c, 0), cal->sizeHint()));
    place_control(cal);
}

// CALENDAR SET id$, date$
ZUV_METHOD(CALENDAR3) {
    ZuvCalendar *cal = calendar(c);
    if (!cal) return;
    const QDate d = read_date(arg_q(c, 1), cal->format);
    if (!d.isValid()) return gui_error(c, "Invalid date");
    cal->set_date(d);
}

// CALENDAR GET$ id$
ZUV_FUNCTION(fCALENDAR2) {
    if (ZuvCalendar *cal = calendar(c)) c.result = cal->date().toString(cal->format).toStdString();
}
