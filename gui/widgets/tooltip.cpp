// Tooltips: the text shown when the pointer rests on a view or control,
// and the colours of every tooltip.
#include "gui/graphics/view.h"
#include "gui/widgets/controls.h"

#include <QApplication>
#include <QPalette>
#include <QTextDocument>
#include <QToolTip>

// TOOLTIP view$, text$: any view or control of that name; "" removes it.
ZUV_METHOD(TOOLTIP) {
    QWidget *w = control_search(
        arg_s(c, 0), [](QWidget *, void *) { return true; }, nullptr);
    if (!w) return gui_type_error(c, arg_s(c, 0), "VIEW");
    const QString text = arg_q(c, 1);
    // Texts are plain: one that looks like markup is shown as written.
    w->setToolTip(Qt::mightBeRichText(text) ? "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>"
                                            : text);
}

// TOOLTIP COLOUR part$, r, g, b: "bgcolor" or "textcolor".
ZUV_METHOD(TOOLTIPCOLOR) {
    const char *part = arg_s(c, 0);
    QPalette::ColorRole role;
    if (ifind(part, "bgcolor")) role = QPalette::ToolTipBase;
    else if (ifind(part, "textcolor")) role = QPalette::ToolTipText;
    else return gui_error(c, "Unknown option");
    QPalette p = QToolTip::palette();
    p.setColor(role, QColor(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255));
    QToolTip::setPalette(p);
}
