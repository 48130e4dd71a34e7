/*
 * A line edit that can flag bad input in two independent ways: a red border painted over the
 * normal look, and a floating label with a message just below the field. The label is a top-level
 * window created on first use, so it does not move with the edit by itself. The edit repositions
 * it on its own move and resize events and on those of its window, and hides it when either is
 * hidden.
 */
#include "VogGUI/VogLineEdit.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace VogGUI {

namespace {
const QColor kErrorColour(0xe0, 0x43, 0x43);
}

VogLineEdit::VogLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

// The hint has no parent widget, so nothing else would delete it.
VogLineEdit::~VogLineEdit() { delete m_hint; }

void VogLineEdit::setErrorState(bool error)
{
    if (m_errorState == error)
        return;
    m_errorState = error;
    // Style sheets may select the state as [errorState="true"].
    setProperty("errorState", error);
    update();
}

void VogLineEdit::showErrorHint(bool show, const QString &text)
{
    if (!show) {
        if (m_hint)
            m_hint->hide();
        return;
    }
    if (!m_hint) {
        m_hint = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_hint->setObjectName("VogLineEditErrorHint");
        m_hint->setAttribute(Qt::WA_ShowWithoutActivating);
        m_hint->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;background-color:#e04343;border-radius:2px;"
                                             "padding:2px 6px;font-size:12px;}"));
    }
    // The edit may have been moved to another window since the last hint. The filter moves along
    // with it, or the label would go on following the old window.
    if (window() != m_followed) {
        if (m_followed)
            m_followed->removeEventFilter(this);
        m_followed = window();
        m_followed->installEventFilter(this);
    }
    m_hint->setText(text);
    m_hint->adjustSize();
    PlaceHint();
    // While the edit is hidden the text is stored and placed, but the label stays hidden.
    if (isVisible())
        m_hint->show();
}

bool VogLineEdit::isErrorHintVisible() const { return m_hint && m_hint->isVisible(); }

QString VogLineEdit::errorHintText() const { return m_hint ? m_hint->text() : QString(); }

bool VogLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_followed && m_hint) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            PlaceHint();
        else if (event->type() == QEvent::Hide)
            m_hint->hide();
    }
    return QLineEdit::eventFilter(watched, event);
}

void VogLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!m_errorState)
        return;
    QPainter painter(this);
    painter.setPen(QPen(kErrorColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's size, so a 100 by 24 field draws
    // 99 by 23 to keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void VogLineEdit::hideEvent(QHideEvent *event)
{
    if (m_hint)
        m_hint->hide();
    QLineEdit::hideEvent(event);
}

void VogLineEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    PlaceHint();
}

void VogLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceHint();
}

void VogLineEdit::PlaceHint()
{
    // The label is a window of its own, so it needs screen coordinates: the edit's bottom-left
    // corner, two pixels lower.
    if (m_hint)
        m_hint->move(mapToGlobal(QPoint(0, height() + 2)));
}

} // namespace VogGUI
