// The colour control: four ramps of 32 cells (grey, red, green, blue) and
// an entry field per component.
#include "gui/widgets/controls.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Lets the user choose a colour by clicking or dragging over the ramps or by typing components,
// and reports the result to the window. The array rgb holds the current colour in the order red,
// green, blue; the fields and the ramp marks are views of it. User input changes rgb first and
// then sends a message, while set_colour refreshes the display without one. Cells and component
// values are converted by a pair of rounded integer formulas, so a picked cell is also the one
// that gets marked.
constexpr int CELLS = 32, CELL = 6, RAMP_H = 12, FIELD_W = 36, LABEL_W = 40, FIELD_H = 20;

class ZuvColorControl : public QWidget, public ZuvControl {
public:
    ZuvColorControl(const char *name, QWidget *parent) : QWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        setFocusPolicy(Qt::StrongFocus);
        static const char *const names[3] = {"Red:", "Green:", "Blue:"};
        for (int i = 0; i < 3; i++) {
            auto *l = new QLabel(QString::fromLatin1(names[i]), this);
            l->setGeometry(ramps_width() + 4, i * FIELD_H, LABEL_W, FIELD_H);
            field[i] = new QLineEdit(this);
            field[i]->setObjectName(QString::fromLatin1(names[i]).chopped(1).toLower());
            field[i]->setValidator(new QIntValidator(0, 255, field[i]));
            field[i]->setGeometry(ramps_width() + 4 + LABEL_W, i * FIELD_H, FIELD_W, FIELD_H);
            // Fires when editing ends, not at each keystroke, and not for setText, so show_values
            // cannot trigger a message. Empty text converts to 0.
            connect(field[i], &QLineEdit::editingFinished, this, [this, i] {
                rgb[i] = std::clamp(field[i]->text().toInt(), 0, 255);
                changed_by_user();
            });
        }
        // Writes to all three fields, so it has to follow the loop that creates them.
        show_values();
    }
    static int ramps_width() { return CELLS * CELL + 2; }
    QSize sizeHint() const override {
        // With the present constants this is 274 by 60: the three fields (60) are taller than the
        // four ramps with their border (50).
        return QSize(ramps_width() + 4 + LABEL_W + FIELD_W, std::max(4 * RAMP_H + 2, 3 * FIELD_H));
    }
    void set_label(const QString &) override {} // shows no label
    void set_colour(int r, int g, int b) {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
        show_values();
        update();
    }
    int rgb[3] = {0, 0, 0};

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        for (int ramp = 0; ramp < 4; ramp++)
            for (int i = 0; i < CELLS; i++) {
                int v = level(i);
                QColor col = ramp == 0   ? QColor(v, v, v)
                             : ramp == 1 ? QColor(v, 0, 0)
                             : ramp == 2 ? QColor(0, v, 0)
                                         : QColor(0, 0, v);
                p.fillRect(1 + i * CELL, 1 + ramp * RAMP_H, CELL, RAMP_H, col);
            }
        // Marks under the cells of the current components.
        p.setPen(Qt::white);
        for (int k = 0; k < 3; k++) {
            // The rounded inverse of level(): 132 gives (132 * 31 + 127) / 255 = 16, the cell
            // whose level is 132. A typed 128 also lands on cell 16, so a mark shows the nearest
            // cell, not the exact value.
            int i = std::clamp((rgb[k] * (CELLS - 1) + 127) / 255, 0, CELLS - 1);
            // Ramp k + 1, since ramp 0 is the grey one and carries no mark.
            p.drawRect(1 + i * CELL, 1 + (k + 1) * RAMP_H, CELL - 1, RAMP_H - 1);
        }
        p.setPen(QColor(128, 128, 128));
        p.drawRect(0, 0, ramps_width() - 1, 4 * RAMP_H + 1);
    }
    void mousePressEvent(QMouseEvent *e) override { pick(e); }
    // Dragging over the ramps keeps choosing.
    void mouseMoveEvent(QMouseEvent *e) override {
        // Moves outside the ramps are ignored by pick, so the last colour stays.
        if (e->buttons() & Qt::LeftButton) pick(e);
    }

private:
    void pick(QMouseEvent *e) {
        int i = (int(e->position().x()) - 1) / CELL, ramp = (int(e->position().y()) - 1) / RAMP_H;
        // Positions below 1 are tested separately because integer division rounds towards zero: x
        // = -3 would give (-3 - 1) / 6 = 0 and pass as the first cell.
        if (e->position().x() < 1 || e->position().y() < 1 || i < 0 || i >= CELLS || ramp < 0 || ramp > 3)
            return;
        int v = level(i);
        // Grey sets all components; the other ramps change one and keep the rest. At y = 14 the
        // ramp is 13 / 12 = 1, so rgb[0], red, changes.
        if (ramp == 0) rgb[0] = rgb[1] = rgb[2] = v;
        else rgb[ramp - 1] = v;
        show_values();
        update();
        changed_by_user();
    }
    QLineEdit *field[3];
    // Spreads 0 to 255 evenly over the cells, rounding to nearest: cell 0 gives 0, cell 1 gives
    // (255 + 15) / 31 = 8, cell 31 gives 255.
    static int level(int cell) { return (cell * 255 + (CELLS - 1) / 2) / (CELLS - 1); }
    void show_values() {
        for (int i = 0; i < 3; i++) field[i]->setText(QString::number(rgb[i]));
    }
    void changed_by_user() {
        ZuvMessage m = control_message(this, "ZVco");
        m.red = rgb[0];
        m.green = rgb[1];
        m.blue = rgb[2];
        send_message(this, m);
    }
};

ZuvColorControl *color_control(gui_call &c) {
    return static_cast<ZuvColorControl *>(control_lookup(c, arg_s(c, 0), "COLORCONTROL", [](QWidget *w) {
        return dynamic_cast<ZuvColorControl *>(w) != nullptr;
    }));
}

} // namespace

ZUV_METHOD(COLORCONTROL1) {
    ZuvView *parent = control_parent(c, arg_s(c, 1));
    if (!parent) return;
    auto *cc = new ZuvColorControl(arg_s(c, 0), parent);
    cc->setGeometry(QRect(arg_point(c, 0), cc->sizeHint()));
    place_control(cc);
}

ZUV_METHOD(COLORCONTROL2) {
    if (ZuvColorControl *cc = color_control(c))
        cc->set_colour(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255);
}

// COLORCONTROL GET id$, component$: the last colour name found decides.
ZUV_FUNCTION(fCOLORCONTROLGET) {
    ZuvColorControl *cc = color_control(c);
    if (!cc) return;
    const char *option = arg_s(c, 1);
    int which = -1;
    if (ifind(option, "Red")) which = 0;
    if (ifind(option, "Green")) which = 1;
    if (ifind(option, "Blue")) which = 2;
    if (which < 0) return gui_error(c, "Unknown option");
    c.number = cc->rgb[which];
}
