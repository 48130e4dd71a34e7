#include "VogGUI/VogMessageNotify.h"
#include "SimState.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace VogGUI {

namespace sim {

KitState &State()
{
    static KitState state;
    return state;
}

QList<QPair<QString, QString>> Notifications()
{
    QMutexLocker lock(&State().mutex);
    return State().notifications;
}

QList<FileNotice> FileNotifications()
{
    QMutexLocker lock(&State().mutex);
    return State().fileNotifications;
}

void ClearNotifications()
{
    QMutexLocker lock(&State().mutex);
    State().notifications.clear();
    State().fileNotifications.clear();
}

} // namespace sim

namespace {
const int kToastMs = 4000;
const int kToastWidth = 320;

// Toasts pile up from the bottom-right corner. The application's own windows that float there (a
// message ball, say: a tool window, on top or not) would hide a toast under them or be hidden by
// it: a toast rises above each of them, and above the toasts already shown, that it meets.
QRect ClearOfFloatingWindows(QRect toast)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            const bool floats = window->windowType() == Qt::Tool || window->windowType() == Qt::ToolTip
                || (window->windowFlags() & Qt::WindowStaysOnTopHint);
            if (!window->isVisible() || !floats)
                continue;
            const QRect floating = window->frameGeometry();
            if (floating.intersects(toast) && floating.top() - 6 - toast.height() >= 0) {
                toast.moveBottom(floating.top() - 6);
                moved = true;
            }
        }
    }
    return toast;
}

// Toasts are windows of their own, without a parent. They must go while the application object still exists, also
// when its event loop never ran or never ended (no aboutToQuit): the application calls this from its destructor.
QList<QPointer<QWidget>> &OpenToasts()
{
    static QList<QPointer<QWidget>> toasts;
    return toasts;
}

void DeleteOpenToasts()
{
    const QList<QPointer<QWidget>> toasts = OpenToasts();
    OpenToasts().clear();
    for (const QPointer<QWidget> &toast : toasts)
        delete toast.data();
}
} // namespace

VogMessageNotify::VogMessageNotify() = default;

VogMessageNotify::~VogMessageNotify()
{
    // The service is a process-wide object that can outlive the application object; widgets
    // may only be deleted while it exists.
    if (QCoreApplication::instance())
        CloseToasts();
}

void VogMessageNotify::CloseToasts()
{
    for (const QPointer<QWidget> &toast : m_toasts) {
        OpenToasts().removeAll(toast);
        delete toast.data();
    }
    m_toasts.clear();
}

void VogMessageNotify::SetParam(const QStringList &translationFiles, const QStringList &skins, const QString &language)
{
    m_translationFiles = translationFiles;
    m_skins = skins;
    m_language = language;
}

void VogMessageNotify::StartMessageProcess() { m_started = true; }

void VogMessageNotify::SetMessageNotifyTitle(const QString &title) { m_title = title; }

void VogMessageNotify::AddTextNotification(const QString &text) { ShowToast(text, QString()); }

void VogMessageNotify::AddLinkTextNotification(const QString &text, const QString &linkId) { ShowToast(text, linkId); }

void VogMessageNotify::AddFileNotification(const QString &text, const QString &filePath)
{
    {
        QMutexLocker lock(&sim::State().mutex);
        sim::State().fileNotifications.append({ QStringLiteral("file"), text, filePath });
    }
    ShowToast(text, QString(), filePath);
}

void VogMessageNotify::AddRecordNotification(const QString &text, const QString &filePath)
{
    {
        QMutexLocker lock(&sim::State().mutex);
        sim::State().fileNotifications.append({ QStringLiteral("record"), text, filePath });
    }
    ShowToast(text, QString(), filePath);
}

void VogMessageNotify::ShowToast(const QString &text, const QString &linkId, const QString &filePath)
{
    if (filePath.isEmpty()) {
        QMutexLocker lock(&sim::State().mutex);
        sim::State().notifications.append(qMakePair(text, linkId));
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;

    if (!m_quitHooked) {
        m_quitHooked = true;
        connect(qApp, &QCoreApplication::aboutToQuit, this, &VogMessageNotify::CloseToasts);
        connect(qApp, &QObject::destroyed, this, [this] { m_quitHooked = false; });
        qAddPostRoutine(DeleteOpenToasts);
    }

    auto *toast = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    toast->setObjectName("VogMessageNotifyToast");
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setAttribute(Qt::WA_ShowWithoutActivating);
    toast->setFixedWidth(kToastWidth);
    auto *layout = new QVBoxLayout(toast);
    auto *title = new QLabel(m_title, toast);
    title->setObjectName("toastTitle");
    auto *body = new QLabel(toast);
    body->setObjectName("toastText");
    body->setWordWrap(true);
    if (linkId.isEmpty()) {
        body->setText(text.toHtmlEscaped());
    } else {
        body->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(linkId.toHtmlEscaped(), text.toHtmlEscaped()));
        connect(body, &QLabel::linkActivated, this, [this, toast](const QString &link) {
            emit sgnClickTextLink(link);
            toast->close();
        });
    }
    layout->addWidget(title);
    layout->addWidget(body);
    if (!filePath.isEmpty()) {
        auto *path = new QLabel(toast);
        path->setObjectName("toastFile");
        path->setWordWrap(true);
        path->setTextFormat(Qt::PlainText);
        path->setText(QDir::toNativeSeparators(filePath));
        layout->addWidget(path);
    }
    toast->adjustSize();

    m_toasts.removeAll(QPointer<QWidget>());
    OpenToasts().removeAll(QPointer<QWidget>());
    OpenToasts().append(toast);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        toast->move(area.right() - toast->width() - 12, area.bottom() - toast->height() - 12);
        toast->move(ClearOfFloatingWindows(toast->geometry()).topLeft());
    }
    m_toasts.append(toast);
    toast->show();
    QTimer::singleShot(kToastMs, toast, &QWidget::close);
}

} // namespace VogGUI
