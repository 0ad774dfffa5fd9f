/*
 * Builds a modal message box, runs it on the GUI thread and hands the number of the pressed button
 * back to the calling thread. The wrappers localise the texts and pass them to Run, which
 * constructs the box, executes it and asks pressed() for the number before the box is destroyed.
 */
#include "gui/qt/JovAlert.h"

#include <QPushButton>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

namespace {

// The first word the type contains decides.
constexpr OptionWord<QMessageBox::Icon> ALERT_KINDS[] = {
    {"info", QMessageBox::Information},
    {"idea", QMessageBox::Question},  // Qt has no idea icon: the nearest standard one
    {"warning", QMessageBox::Warning},
    {"stop", QMessageBox::Critical},
};

}  // namespace

QMessageBox::Icon JovAlert::KindOf(const char* type) {
    return jovFindOption(type, ALERT_KINDS).value_or(QMessageBox::NoIcon);
}

JovAlert::JovAlert(const QString& text, const std::vector<QString>& buttons, Icon icon) {
    setWindowTitle(QStringLiteral(JM_ALERT_TITLE));
    setText(text);
    setIcon(icon);
    setWindowModality(Qt::ApplicationModal);
    // The number comes from the label's place in the list, not from the buttons shown: the labels
    // "Yes", "", "No" give two buttons numbered 1 and 3. The first is added even when empty, so
    // with at least one label m_buttons has the front and back used below.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (i > 0 && buttons[i].isEmpty()) continue;
        // One role for all keeps them in the program's order, left to right.
        QPushButton* button = addButton(buttons[i], QMessageBox::AcceptRole);
        m_buttons.emplace_back(button, static_cast<int>(i) + 1);
    }
    setDefaultButton(static_cast<QPushButton*>(m_buttons.back().first));
    setEscapeButton(m_buttons.front().first);
}

int JovAlert::pressed() const {
    for (const auto& [button, number] : m_buttons) {
        if (button == clickedButton()) return number;
    }
    return m_buttons.front().second;  // closed without a button: as Escape
}

int JovAlert::Run(const char* text, const std::vector<const char*>& buttons, const char* type) {
    const Icon icon = KindOf(type);
    int result = 1;
    // The lambda borrows text, buttons and result by reference, which holds because the hop blocks
    // until it is done.
    JovInterface::instance()->OnGui([&] {
        std::vector<QString> labels;
        for (const char* label : buttons) labels.push_back(QString::fromUtf8(label ? label : ""));
        JovAlert alert(QString::fromUtf8(text ? text : ""), labels, icon);
        alert.exec();
        result = alert.pressed();
    });
    return result;
}

// ---- the ji_ wrappers

void ji_CreateAlert(const char* text, const char* button, const char* type) {
    JovAlert::Run(_L(text), {_L(button)}, type);
}

int ji_NewAlert(const char* text, const char* button1, const char* button2, const char* button3, const char* type) {
    return JovAlert::Run(_L(text), {_L(button1), _L(button2), _L(button3)}, type);
}
