// CHECKBOX, CHECKBOX IMAGE, CHECKBOX SET, RADIOBUTTON and RADIOBUTTON SET.
#include "gui/qt/JovCheckBoxes.h"

#include "gui/qt/JovControl.h"
#include "gui/qt/JovControlCreate.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

namespace {

std::string valueWord(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

JovCheckBox::JovCheckBox(const char* id, const QString& label, bool on)
    : QCheckBox(jovButtonText(label)), m_id(id ? id : "") {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    setFocusPolicy(JOV_BUTTON_FOCUS);
    setChecked(on);
    // Qt emits clicked for the user's switch but not for setChecked, so neither the constructor
    // nor setValueQuietly queues an event. The argument is the state after the switch: a box that
    // was off reports ON.
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) { jovQueueEvent(this, {m_id, valueWord(checked)}); });
}

void JovCheckBox::setValueQuietly(bool on) { setChecked(on); }

JovPictureCheckBox::JovPictureCheckBox(const char* id, Pictures pictures, bool on)
    : JovPictureButton(id, std::move(pictures)) {
    // The order matters: Qt ignores setChecked on a button that is not checkable yet, and the
    // starting value would be lost.
    setCheckable(true);
    setChecked(on);
}

void JovPictureCheckBox::reportClick(bool checked) { jovQueueEvent(this, {jovId(), valueWord(checked)}); }

void JovPictureCheckBox::setValueQuietly(bool on) {
    setChecked(on);
    // setChecked returns early when the state is unchanged; this asks for a repaint in either
    // case.
    update();
}

// Picks one of four pictures, testing the enabled state first and the value second. For a check
// box, pressed holds the on picture and normal the off one, which is how checkboxImage fills them.
const QImage& JovPictureCheckBox::current() const {
    const Pictures& p = pictures();
    if (!isEnabled()) return isChecked() ? p.disabledOn : p.disabled;
    return isChecked() ? p.pressed : p.normal;
}

JovRadioButton::JovRadioButton(const char* id, const QString& label)
    : QRadioButton(jovButtonText(label)), m_id(id ? id : "") {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    setFocusPolicy(JOV_BUTTON_FOCUS);
    // Clicking the selected one again is a choice too, as on any desktop.
    connect(this, &QAbstractButton::clicked, this, [this] { jovQueueEvent(this, {m_id}); });
}

void JovRadioButton::setSelected(bool on) {
    if (on) {
        setChecked(true);  // auto-exclusive: the siblings go off
        return;
    }
    // Qt keeps the selected button of an exclusive group on; the program
    // may leave a group with none.
    setAutoExclusive(false);
    // Accepted now that the button is not exclusive; the siblings keep their state.
    setChecked(false);
    // Restored at once, or the next choice in this view would no longer switch this button off.
    setAutoExclusive(true);
}

namespace {

// Check boxes and radio buttons take their preferred size at (x, y).
template <class Make, class Placed>
void createAtPoint(double x, double y, const char* view, Make make, Placed placed) {
    const QPoint at = jovPoint(x, y);
    jovCreateControl(
        view,
        [&] {
            auto* control = make();
            // The size hint needs the finished control, so the size is set here, inside the
            // factory, while the point was worked out before it.
            control->setGeometry(QRect(at, control->sizeHint()));
            return control;
        },
        placed);
}

template <class Make>
void createAtPoint(double x, double y, const char* view, Make make) {
    createAtPoint(x, y, view, make, [](QWidget*) {});
}

void createCheckBox(double x, double y, const char* id, const char* label, int value, const char* view) {
    const QString text = QString::fromUtf8(label ? label : "");
    // Only a positive value switches the box on: 1 gives on, 0 and -1 give off.
    createAtPoint(x, y, view, [&] { return new JovCheckBox(id, text, value > 0); });
}

void checkboxImage(double x, double y, const char* id, const char* on, const char* off, const char* disabledOn,
                   const char* disabledOff, int value, const char* view) {
    using P = JovPictureButton;
    // The off picture goes before the on picture, the reverse of the parameters, to land in the
    // fields that current() reads.
    P::Pictures pictures{P::Picture(off), P::Picture(on), P::Picture(disabledOff), P::Picture(disabledOn)};
    // The pictures are moved out of the local, so this factory may run only once.
    createAtPoint(x, y, view, [&] { return new JovPictureCheckBox(id, std::move(pictures), value > 0); });
}

void checkboxSet(const char* id, int value) {
    // JovCheckable is the shared base of the plain and the picture box, so one call reaches both
    // without knowing which it has.
    JovInterface::forControl(id, JM_KIND_CHECKBOX)
        ->OnControl<JovCheckable>(id, JM_KIND_CHECKBOX, [&](JovCheckable* box) { box->setValueQuietly(value > 0); });
}

void createRadioButton(double x, double y, const char* id, const char* label, int value, const char* view) {
    const QString text = QString::fromUtf8(label ? label : "");
    // Selected once it is in its view, so that its group loses the old choice.
    createAtPoint(
        x, y, view, [&] { return new JovRadioButton(id, text); },
        [&](JovRadioButton* radio) { radio->setSelected(value > 0); });
}

void radioSet(const char* id, int value) {
    // Same test as at creation: 0 or less takes the choice away from this button and can leave its
    // group with none selected.
    JovInterface::forControl(id, JM_KIND_RADIOBUTTON)
        ->OnControl<JovRadioButton>(id, JM_KIND_RADIOBUTTON, [&](JovRadioButton* radio) { radio->setSelected(value > 0); });
}

}  // namespace

// ---- the ji_ wrappers

void ji_CreateCheckBox(double x, double y, const char* id, const char* label, int value, const char* view) {
    createCheckBox(x, y, id, _L(label), value, view);
}

void ji_CheckboxImage(double x, double y, const char* id, const char* on, const char* off, const char* disabledon,
                      const char* disabledoff, int value, const char* view) {
    checkboxImage(x, y, id, on, off, disabledon, disabledoff, value, view);
}

void ji_CheckboxSet(const char* id, int value) { checkboxSet(id, value); }

void ji_CreateRadioButton(double x, double y, const char* id, const char* label, int value, const char* view) {
    createRadioButton(x, y, id, _L(label), value, view);
}

void ji_RadioSet(const char* id, int value) { radioSet(id, value); }
