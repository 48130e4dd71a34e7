/*
 * Replaces the native caption of a frameless window with an icon, a title and up to three buttons,
 * and drags the window through the window system. It acts on the top-level window it sits in,
 * except for closing, which it only signals so that the owner can ask first. To follow state
 * changes it has to be installed as an event filter on that window; a resize or state change then
 * refreshes the maximise button.
 */
#include "TitleBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

namespace {

// The object name lets a style sheet address each button; the parent owns it.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &toolTip)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setFixedSize(27, 27);
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(40);

    m_pIconLabel = new QLabel(this);
    m_pIconLabel->setFixedSize(20, 20);
    m_pIconLabel->setScaledContents(true);

    m_pTitleLabel = new QLabel(this);
    m_pTitleLabel->setObjectName(QStringLiteral("whiteLabel"));
    m_pTitleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_pMinimizeButton = MakeButton(this, "minimizeButton", tr("Minimize"));
    m_pMaximizeButton = MakeButton(this, "maximizeButton", tr("Maximize"));
    m_pCloseButton = MakeButton(this, "closeButton", tr("Close"));

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 0, 10, 0);
    layout->addSpacing(15);
    layout->addWidget(m_pIconLabel);
    layout->addSpacing(5);
    layout->addWidget(m_pTitleLabel);
    layout->addWidget(m_pMinimizeButton);
    layout->addSpacing(5);
    layout->addWidget(m_pMaximizeButton);
    layout->addWidget(m_pCloseButton);

    for (QPushButton *button : { m_pMinimizeButton, m_pMaximizeButton, m_pCloseButton })
        connect(button, &QPushButton::clicked, this, &TitleBar::onClicked);
}

void TitleBar::SetButtonType(int type)
{
    bool minimize = false;
    bool maximize = false;
    // The values are separate codes, not flags to combine: 1 shows both buttons, 2 minimise, 4
    // maximise and 8 neither. Close is shown with each of them. Another value, such as 3, returns
    // early and leaves the buttons as they were.
    switch (type) {
    case 1:
        minimize = maximize = true;
        break;
    case 2:
        minimize = true;
        break;
    case 4:
        maximize = true;
        break;
    case 8:
        break;
    default:
        return;
    }
    m_pMinimizeButton->setVisible(minimize);
    m_pMaximizeButton->setVisible(maximize);
    m_pCloseButton->setVisible(true);
}

void TitleBar::SetTitleIcon(const QIcon &icon)
{
    m_pIconLabel->setPixmap(icon.pixmap(QSize(20, 20), QIcon::Normal, QIcon::On));
}

void TitleBar::SetTitleText(const QString &text) { m_pTitleLabel->setText(text); }

void TitleBar::onClicked()
{
    QWidget *top = window();
    if (!top->isWindow())
        return;
    // One slot serves the three buttons, so it depends on sender() and does nothing when called
    // directly instead of through a signal.
    QObject *button = sender();
    if (button == m_pMinimizeButton) {
        top->showMinimized();
    } else if (button == m_pMaximizeButton) {
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
    } else if (button == m_pCloseButton) {
        // The window is not closed here: CUpdate answers this signal with a question and may stay
        // open.
        emit SgnCloseWindow();
    }
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // The window system drags the window, as it does by a native caption.
    QWidget *top = window();
    if (event->button() == Qt::LeftButton && top->isWindow()) {
        // The handle is null until the window has a native counterpart, and then there is nothing
        // to move.
        if (QWindow *handle = top->windowHandle())
            handle->startSystemMove();
    }
    // Ignoring the press lets it travel on to the parent widget.
    event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The click goes through the button so that onClicked finds it as the sender and toggles
    // between maximised and normal.
    Q_UNUSED(event)
    // Also when the maximise button is hidden.
    m_pMaximizeButton->click();
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        UpdateMaximize();
        // Returning true ends the event here, so a resizeEvent or changeEvent override in the
        // watched window would not be called for these two types.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TitleBar::UpdateMaximize()
{
    QWidget *top = window();
    // Read afresh from the window on each call, so the button is also right when something other
    // than a click changed the state.
    const bool maximized = top->isWindow() && top->isMaximized();
    m_pMaximizeButton->setProperty("maximizeProperty", maximized ? "restore" : "maximize");
    m_pMaximizeButton->setToolTip(maximized ? tr("Restore") : tr("Maximize"));
    // Style sheets see the property only when the button is polished again.
    m_pMaximizeButton->setStyle(QApplication::style());
}
