// TOOLTIP, TOOLTIP COLOR, OPTION SET and OPTION COLOR.
#include "gui/qt/JovControlOptions.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <mutex>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/JovWindow.h"
#include "gui/qt/ji_module.h"

namespace {

// OPTION SET id$, option$, value: "enabled" is tested first.
enum class ValueOption { Enabled, Focus };
const OptionWord<ValueOption> VALUE_OPTIONS[] = {{"enabled", ValueOption::Enabled}, {"focus", ValueOption::Focus}};

// What a search found, carried back to the interpreter thread for its report.
enum class Found { Done, NoView, NotControl };

// The search of the statements on a view of any kind, and work on it, in
// one hop; the report is made after it.
template <class F>
Found onAnyView(JovInterface* app, const char* id, F&& work) {
    Found found = Found::NoView;
    app->OnGui([&] {
        if (QWidget* widget = jovFindAnyView(app, id)) found = work(widget);
    });
    return found;
}

// The application for a statement that names any view: "View not found"
// when none runs (so nothing is registered).
JovInterface* forAnyView() {
    JovInterface* app = JovInterface::running();
    if (!app) JovInterface::ErrorGen(JM_VIEW_NOT_FOUND);
    return app;
}

// missing: the text when nothing has the name; null for the "VIEW" report.
void report(Found found, const char* id, const char* missing) {
    if (found == Found::NotControl) JovInterface::Error(id, JM_KIND_CONTROL);
    if (found == Found::NoView && missing) JovInterface::ErrorGen(missing);
    if (found == Found::NoView) JovInterface::Error(id, JM_KIND_VIEW);
}

// The first control named id (a widget of the same name that is not one
// is passed over), GUI thread.
QWidget* findControl(JovInterface* app, const char* id) {
    JovList& views = app->Views();
    for (int i = 0; i < views.CountItems(); ++i) {
        auto* root = dynamic_cast<JovView*>(views.ItemAt(i));
        if (!root || !root->jovWindow()) continue;
        QWidget* found = JovInterface::FindByName(root, id);
        if (jovIsControl(found)) return found;
    }
    return nullptr;
}

// A view's colour: a JovView paints its drawing over it; any other widget
// fills its background with it.
void setViewColour(QWidget* widget, const QColor& colour) {
    if (auto* view = qobject_cast<JovView*>(widget)) {
        std::lock_guard<std::mutex> hold(view->drawing().lock());
        view->drawing().setViewColour(colour);
        return;
    }
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

// The preferred size, kept by the window's layout rule from now on.
void resizeToPreferred(QWidget* widget) {
    const QSize preferred = widget->sizeHint();
    if (!preferred.isValid()) return;  // a view without a size of its own keeps its size
    widget->resize(preferred);
    const QVariant rule = widget->property("jovRule");
    if (rule.isValid() && widget->parentWidget()) JovView::SetResizingRule(widget->parentWidget(), widget, rule.toInt());
}

void setFocus(QWidget* widget, bool take) {
    if (take) {
        widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* holder = widget->focusProxy() ? widget->focusProxy() : widget;
    if (holder->hasFocus()) holder->clearFocus();
}

int channel(int value) { return std::clamp(value, 0, 255); }

}  // namespace

QWidget* jovFindAnyView(JovInterface* app, const char* id) {
    JovList& views = app->Views();
    const QByteArray wanted(id ? id : "");
    for (int i = 0; i < views.CountItems(); ++i) {
        auto* root = dynamic_cast<JovView*>(views.ItemAt(i));
        if (!root || !root->jovWindow()) continue;
        JovView* main = root->jovWindow()->mainView();
        if (!main) continue;
        if (main->objectName().toUtf8() == wanted) return main;
        if (QWidget* found = JovInterface::FindByName(main, id)) return found;
    }
    return nullptr;
}

namespace {

void toolTips(const char* id, const char* text) {
    JovInterface* app = JovInterface::forView(id);
    const QString tip = QString::fromUtf8(text ? text : "");
    report(onAnyView(app, id, [&](QWidget* widget) {
               widget->setToolTip(tip);
               return Found::Done;
           }),
           id, nullptr);
}

// OPTION SET id$, option$, text$
void setLabel(const char* id, const char* option, const char* text) {
    if (!jovContains(option, "label")) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
    JovInterface* app = JovInterface::forControl(id, JM_KIND_CONTROL);
    const QString label = QString::fromUtf8(text ? text : "");
    bool found = false;
    app->OnGui([&] {
        if (QWidget* control = findControl(app, id)) {
            found = true;
            jovSetLabel(control, label);  // a control without a label takes none
        }
    });
    if (!found) JovInterface::Error(id, JM_KIND_CONTROL);
}

// OPTION SET id$, option$
void setAutoResize(const char* id, const char* option) {
    if (!jovContains(option, "auto-resize")) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
    report(onAnyView(forAnyView(), id, [](QWidget* widget) {
               resizeToPreferred(widget);
               return Found::Done;
           }),
           id, JM_VIEW_NOT_FOUND);
}

// OPTION SET id$, option$, value
void setValueOption(const char* id, const char* option, int value) {
    auto which = jovFindOption(option, VALUE_OPTIONS);
    if (!which) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
    JovInterface* app = forAnyView();
    if (*which == ValueOption::Focus) {
        report(onAnyView(app, id, [&](QWidget* widget) {
                   setFocus(widget, value != 0);
                   return Found::Done;
               }),
               id, JM_VIEW_NOT_FOUND);
        return;
    }
    report(onAnyView(app, id, [&](QWidget* widget) {
               // A control of that name wins over an earlier view that is none.
               QWidget* control = jovIsControl(widget) ? widget : findControl(app, id);
               if (!control) return Found::NotControl;
               control->setEnabled(value != 0);
               return Found::Done;
           }),
           id, JM_VIEW_NOT_FOUND);
}

// OPTION COLOR id$, option$, r, g, b: the option text is not examined.
void setColour(const char* id, int r, int g, int b) {
    JovInterface* app = JovInterface::forView(id);
    const QColor colour(channel(r), channel(g), channel(b), 255);
    report(onAnyView(app, id, [&](QWidget* widget) {
               setViewColour(widget, colour);
               return Found::Done;
           }),
           id, nullptr);
}

}  // namespace

// ---- the ji_ wrappers

void ji_ToolTip(const char* id, const char* text) { toolTips(id, _L(text)); }

// Tool tips take the desktop's colours.
void ji_ToolTipColor(const char*, int, int, int) {}

void ji_SetOption1(const char* id, const char* option, const char* text) { setLabel(id, option, text); }

void ji_SetOption2(const char* id, const char*, int r, int g, int b) { setColour(id, r, g, b); }

void ji_SetOption4(const char* id, const char* option) { setAutoResize(id, option); }

void ji_SetOption5(const char* id, const char* option, int value) { setValueOption(id, option, value); }
