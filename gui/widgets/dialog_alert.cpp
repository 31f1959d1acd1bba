// ALERT: a modal alert with up to three buttons; the interpreter waits
// until the user presses one.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// First match wins; the toolkit has no idea icon, information stands in.
QMessageBox::Icon alert_icon(const char *type) {
    if (ifind(type, "info") || ifind(type, "idea")) return QMessageBox::Information;
    if (ifind(type, "warning")) return QMessageBox::Warning;
    if (ifind(type, "stop")) return QMessageBox::Critical;
    return QMessageBox::NoIcon;
}

// Shows the alert and returns the pressed button's number (1 to 3), 0 if
// none was pressed. A null label means no such button.
int run_alert(const char *text, const char *const labels[3], const char *type) {
    QMessageBox box;
    box.setWindowTitle("Alert!");
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text));
    box.setIcon(alert_icon(type));
    QPushButton *buttons[3] = {};
    for (int i = 0; i < 3; i++) {
        if (!labels[i]) continue;
        // Buttons take "&" as a mnemonic: shown doubled it is a plain "&".
        buttons[i] = box.addButton(QString::fromUtf8(labels[i]).replace('&', "&&"), QMessageBox::ActionRole);
        buttons[i]->setProperty("zuvLabel", QByteArray(labels[i]));
        box.setDefaultButton(buttons[i]); // the last button confirms
    }
    // The test script answers the alert while it is open.
    QTimer::singleShot(0, &box, [] { run_test_script_block(); });
    ActiveWindowKeeper keep;
    box.exec();
    for (int i = 0; i < 3; i++)
        if (buttons[i] && box.clickedButton() == buttons[i]) return i + 1;
    return 0;
}

} // namespace

// ALERT text$, button$, type$
ZUV_METHOD(CREATEALERT) {
    const char *labels[3] = {arg_s(c, 1), nullptr, nullptr};
    run_alert(arg_s(c, 0), labels, arg_s(c, 2));
}

// ALERT text$, button1$, button2$, button3$, type$
ZUV_FUNCTION(fNEWALERT) {
    const char *labels[3] = {arg_s(c, 1), *arg_s(c, 2) ? arg_s(c, 2) : nullptr,
                             *arg_s(c, 3) ? arg_s(c, 3) : nullptr};
    c.number = run_alert(arg_s(c, 0), labels, arg_s(c, 4));
}
