#include "gui/qt/JovDropBox.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// The separator's text in DROPBOX ADD.
const QByteArray SEPARATOR = "--";
// Room between the label and the field.
constexpr int DIVIDER_GAP = 5;

// A menu item's text is shown as given: "&" is no shortcut mark.
QString shown(const QByteArray& label) { return QString::fromUtf8(label).replace('&', "&&"); }

QByteArray labelOf(const QAction* item) { return item ? item->data().toByteArray() : QByteArray(); }

// The field: a push button that pops the menu up without a nested event
// loop (the program may remove the drop box while its menu is open), drawn
// as the platform draws a closed pop-up field (a combo box): the shown item
// at the left, the arrow at the right.
class DropField : public QPushButton {
public:
    explicit DropField(JovDropBox* box) : QPushButton(box), m_box(box) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        if (isDown()) option.state |= QStyle::State_Sunken;
        option.currentText = text().replace("&&", "&");
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!m_box->fieldKey(event->key(), event->modifiers())) QPushButton::keyPressEvent(event);
    }

private:
    JovDropBox* m_box;
};

}  // namespace

JovDropBox::JovDropBox(const char* id, const QByteArray& label)
    : m_id(id ? id : ""), m_label(new QLabel(this)), m_field(new DropField(this)), m_menu(new QMenu(this)),
      m_radio(new QActionGroup(this)) {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_radio->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    setFocusProxy(m_field);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_field, &QPushButton::pressed, this, &JovDropBox::openMenu);
    // The menu took the release: the field comes up when it closes.
    connect(m_menu, &QMenu::aboutToHide, m_field, [this] { m_field->setDown(false); });
    connect(m_menu, &QMenu::triggered, this, &JovDropBox::chosen);
    setLabel(QString::fromUtf8(label));
}

QString JovDropBox::label() const { return m_label->text(); }

void JovDropBox::setLabel(const QString& label) {
    m_label->setText(label);
    placeParts();
}

// The menu part begins where the label ends.
void JovDropBox::placeParts() {
    const int divider = std::min(width(), m_label->fontMetrics().horizontalAdvance(m_label->text()) + DIVIDER_GAP);
    m_label->setGeometry(0, 0, divider, height());
    m_field->setGeometry(divider, 0, width() - divider, height());
}

void JovDropBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

void JovDropBox::openMenu() {
    if (m_menu->isVisible() || !isEnabled()) return;
    m_menu->setMinimumWidth(m_field->width());
    m_menu->popup(m_field->mapToGlobal(QPoint(0, m_field->height())));
    if (m_marked && !m_marked->isSeparator()) m_menu->setActiveAction(m_marked);
}

void JovDropBox::mousePressEvent(QMouseEvent* event) {
    // A click on the label opens the menu as well.
    QWidget::mousePressEvent(event);
    openMenu();
}

void JovDropBox::keyPressEvent(QKeyEvent* event) {
    if (!fieldKey(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

bool JovDropBox::fieldKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
        case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_F4:
            openMenu();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            if (alt) {
                openMenu();
                return true;
            }
            // The next item that is no separator, above or below the marked one.
            const int step = key == Qt::Key_Down ? 1 : -1;
            const QList<QAction*> items = m_menu->actions();
            int at = m_marked ? static_cast<int>(items.indexOf(m_marked)) : (step > 0 ? -1 : static_cast<int>(items.size()));
            for (at += step; at >= 0 && at < items.size(); at += step) {
                if (!items[at]->isSeparator()) {
                    chosen(items[at]);
                    break;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void JovDropBox::chosen(QAction* item) {
    mark(item);
    jovQueueEvent(this, {m_id, labelOf(item).toStdString()});
}

int JovDropBox::count() const { return static_cast<int>(m_menu->actions().size()); }

QAction* JovDropBox::itemAt(int index) const {
    const QList<QAction*> items = m_menu->actions();
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

int JovDropBox::indexOf(long long position) const {
    if (count() == 0) return -1;
    return static_cast<int>(std::clamp(position - 1, 0LL, static_cast<long long>(count() - 1)));
}

void JovDropBox::mark(QAction* item) {
    m_marked = item;
    if (QAction* checked = m_radio->checkedAction(); checked && checked != item) checked->setChecked(false);
    // A separator can be marked too: the field then shows its empty label.
    if (item && !item->isSeparator()) item->setChecked(true);
    m_field->setText(shown(labelOf(item)));
}

void JovDropBox::removeAt(int index) {
    QAction* item = itemAt(index);
    if (!item) return;
    if (item == m_marked) {
        // The mark goes to the item before, else to the one after, else nowhere.
        mark(index > 0 ? itemAt(index - 1) : itemAt(index + 1));
    }
    m_menu->removeAction(item);
    delete item;
}

// ---- the statements

void JovDropBox::Create(double x1, double y1, double x2, double y2, const char* id, const char* label,
                        const char* view) {
    JovView* parent = JovInterface::forView(view)->RegisteredView(view);
    const QRect frame = jovFrame(x1, y1, x2, y2);
    const QByteArray text(label ? label : "");
    JovInterface::running()->OnGui(
        [&] { parent->place(new JovDropBox(id, text), frame, JovView::FOLLOW_RIGHT_BOTTOM); });
}

namespace {

// The statement's work on the drop box id, in one hop; Error(id, "DROPBOX") when there is none.
template <class F>
auto onDropBox(const char* id, F&& work) {
    return JovInterface::forControl(id, JM_KIND_DROPBOX)
        ->OnControl<JovDropBox>(id, JM_KIND_DROPBOX, std::forward<F>(work));
}

}  // namespace

void JovDropBox::Add(const char* id, const char* item) {
    onDropBox(id, [text = QByteArray(item ? item : "")](JovDropBox* box) {
        if (text == SEPARATOR) {
            box->m_menu->addSeparator();
        } else {
            auto* action = new QAction(shown(text), box->m_menu);
            action->setCheckable(true);
            action->setData(text);
            box->m_radio->addAction(action);
            box->m_menu->addAction(action);
        }
        if (box->count() == 1) box->mark(box->itemAt(0));
    });
}

void JovDropBox::Remove(const char* id, int position) {
    onDropBox(id, [position](JovDropBox* box) { box->removeAt(box->indexOf(position)); });
}

void JovDropBox::Clear(const char* id) {
    onDropBox(id, [](JovDropBox* box) {
        box->mark(nullptr);
        for (int i = box->count() - 1; i >= 0; --i) box->removeAt(i);
    });
}

void JovDropBox::Select(const char* id, int position) {
    onDropBox(id, [position](JovDropBox* box) {
        if (int index = box->indexOf(position); index >= 0) box->mark(box->itemAt(index));
    });
}

const char* JovDropBox::Get(const char* id, int position) {
    // The bridge copies the result before the next statement.
    static std::string result;
    result = onDropBox(id, [position](JovDropBox* box) {
        return labelOf(box->itemAt(box->indexOf(position))).toStdString();
    });
    return result.c_str();
}

int JovDropBox::Count(const char* id) {
    return onDropBox(id, [](JovDropBox* box) { return box->count(); });
}

// ---- the ji_ wrappers

void ji_CreateDropBox(double x1, double y1, double x2, double y2, const char* id, const char* label, const char* view) {
    JovDropBox::Create(x1, y1, x2, y2, id, _L(label), view);
}
void ji_CreateItem(const char* id, const char* item) { JovDropBox::Add(id, _L(item)); }
void ji_DropBoxRemove(const char* id, int position) { JovDropBox::Remove(id, position); }
void ji_DropBoxClear(const char* id) { JovDropBox::Clear(id); }
void ji_DropBoxSelect(const char* id, int position) { JovDropBox::Select(id, position); }
const char* ji_DropBoxGet(const char* id, int position) { return JovDropBox::Get(id, position); }
int ji_DropBoxCount(const char* id) { return JovDropBox::Count(id); }
