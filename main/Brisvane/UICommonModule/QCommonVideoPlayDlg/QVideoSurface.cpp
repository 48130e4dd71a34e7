/*
 * Gives the player a native window to draw into and keeps that window at the widget's place inside
 * its native parent.
 */
#include "UICommonModule/QCommonVideoPlayDlg/QVideoSurface.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QWindow>

QVideoSurface::QVideoSurface(QWidget *parent)
    : PlayVideo(parent)
{
    setObjectName(QStringLiteral("QVideoSurface"));
    SetBackgroundColor(QColor(43, 45, 51, 255), false);
    SetLogo(QPixmap(SkinStyleSheet::FilePath(QStringLiteral("default.png"))));
}

void QVideoSurface::SetLoading(bool loading) { SetVideoLoading(loading, QString()); }

WId QVideoSurface::NativeHandle()
{
    // internalWinId does not create a window, so it shows whether the winId call below makes it;
    // only a new window needs placing here.
    const bool made = !internalWinId();
    const WId id = winId();
    if (made)
        PlaceNativeWindow();
    return id;
}

void QVideoSurface::PlaceNativeWindow()
{
    QWindow *window = windowHandle();
    QWidget *host = nativeParentWidget();
    if (internalWinId() && window && host)
        window->setGeometry(QRect(mapTo(host, QPoint(0, 0)), size()));
}
