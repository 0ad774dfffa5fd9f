/*
 * Keeps the pages as children that fill the stack's bounds and switches by hiding the current page
 * before showing the next. SelectView refuses every index until AddViews has stored pages. A
 * resize reaches them through the FOLLOW_ALL rule set there.
 */
#include "gui/qt/JovStackView.h"

#include <QResizeEvent>

#include "gui/qt/JovView.h"

JovStackView::JovStackView(const QRect& frame, const char* id) {
    setObjectName(QString::fromUtf8(id ? id : ""));
    setGeometry(frame);
}

void JovStackView::AddViews(const std::vector<JovView*>& views) {
    m_pages.assign(views.begin(), views.end());
    for (size_t i = 0; i < views.size(); ++i) {
        JovView* page = views[i];
        page->setParent(this);
        page->setGeometry(rect());
        JovView::SetResizingRule(this, page, JovView::FOLLOW_ALL);
        page->setVisible(static_cast<int>(i) == m_current);
    }
}

void JovStackView::SelectView(int index) {
    if (index == m_current || index < 0 || index >= static_cast<int>(m_pages.size())) return;
    // A page deleted meanwhile leaves a null pointer, so both ends of the switch test it.
    if (JovView* shown = m_pages[m_current]) shown->hide();
    m_current = index;
    if (JovView* page = m_pages[index]) page->show();
}

void JovStackView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    JovView::ApplyResizingRules(this);
}
