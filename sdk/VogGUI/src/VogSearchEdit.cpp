/*
 * A line edit with a search button placed inside its right edge. Clicking the button, pressing
 * Return and emptying the field by hand all lead to Search, which emits the current text. Each
 * resize puts the button back at the edge.
 */
#include "VogGUI/VogSearchEdit.h"

#include <QPainter>
#include <QToolButton>

namespace VogGUI {

namespace {

// A magnifying glass, drawn so that the box needs no skin file.
QIcon SearchIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x78, 0x80, 0x8c), 1.6));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    painter.setPen(QPen(QColor(0x78, 0x80, 0x8c), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.6, 9.6), QPointF(13.5, 13.5));
    return QIcon(picture);
}

} // namespace

VogSearchEdit::VogSearchEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setObjectName("btnSearch");
    m_button->setIcon(SearchIcon());
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    m_button->setToolTip(tr("Search"));
    m_button->setStyleSheet("QToolButton{border:none;padding:0px;background:transparent;}");
    // Keeps typed text from running under the button.
    setTextMargins(0, 0, 22, 0);
    setPlaceholderText(tr("Search"));
    connect(m_button, &QToolButton::clicked, this, &VogSearchEdit::Search);
    connect(this, &QLineEdit::returnPressed, this, &VogSearchEdit::Search);
    // textEdited reports only the user's edits, so clearing from code, as ClearTextContent does,
    // starts no search.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.isEmpty())
            Search();
    });
}

void VogSearchEdit::ClearTextContent() { clear(); }

void VogSearchEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // A height of 28 gives a 24-pixel square with 2 pixels above and below; the minimum of 16
    // matches the icon's size.
    const int side = qMax(16, height() - 4);
    m_button->setGeometry(width() - side - 3, (height() - side) / 2, side, side);
}

void VogSearchEdit::Search()
{
    QString searched = text();
    emit SignalSearchBtnClicked(searched);
}

} // namespace VogGUI
