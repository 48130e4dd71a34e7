/*
 * A frameless dialog that supplies its own title bar and can be dragged by it. The constructor
 * stacks a fixed-height bar above a central widget that takes all remaining space, and callers
 * fill the latter through AddCentralWidget or by putting a layout on GetCentralWidget. The mouse
 * handlers share a dragging flag and an offset, both set at the press.
 */
#include "VogGUI/VogDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace VogGUI {

VogDialog::VogDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint | Qt::Dialog)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName("VogDialogTitleBar");
    m_titleBar->setFixedHeight(36);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(12, 0, 6, 0);
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setObjectName("VogDialogTitle");
    m_closeButton = new QPushButton(m_titleBar);
    m_closeButton->setObjectName("VogDialogCloseBtn");
    m_closeButton->setFixedSize(24, 24);
    m_closeButton->setText(QStringLiteral("\u00d7"));
    bar->addWidget(m_titleLabel);
    bar->addStretch();
    bar->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, &VogDialog::OnCloseBtmClicked);

    m_central = new QWidget(this);
    m_central->setObjectName("VogDialogCentral");

    outer->addWidget(m_titleBar);
    outer->addWidget(m_central, 1);
}

VogDialog::~VogDialog() = default;

void VogDialog::SetTitle(const QString &title)
{
    m_titleLabel->setText(title);
    // The window has no native frame to show this, but the desktop's task bar and window switcher
    // use it.
    setWindowTitle(title);
}

QString VogDialog::Title() const
{
    return m_titleLabel->text();
}

QWidget *VogDialog::GetCentralWidget() const
{
    return m_central;
}

// The first call creates a layout if the central widget has none; later calls append to the one
// already there.
void VogDialog::AddCentralWidget(QWidget *widget)
{
    QLayout *layout = m_central->layout();
    if (!layout) {
        layout = new QVBoxLayout(m_central);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(widget);
}

void VogDialog::OnCloseBtmClicked()
{
    reject();
}

void VogDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_titleBar->geometry().contains(event->pos())) {
        m_dragging = true;
        // Cursor position relative to the window corner, held constant while dragging: a press at
        // (510, 310) on a window at (500, 300) stores (10, 10), so moving to (610, 410) puts the
        // window at (600, 400).
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void VogDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void VogDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace VogGUI
