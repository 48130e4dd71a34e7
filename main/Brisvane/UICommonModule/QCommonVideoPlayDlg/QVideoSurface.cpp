#include "UICommonModule/QCommonVideoPlayDlg/QVideoSurface.h"

#include "CommonModule/SkinStyleSheet.h"

QVideoSurface::QVideoSurface(QWidget *parent)
    : PlayVideo(parent)
{
    setObjectName(QStringLiteral("QVideoSurface"));
    SetBackgroundColor(QColor(43, 45, 51, 255), false);
    SetLogo(QPixmap(SkinStyleSheet::FilePath(QStringLiteral("default.png"))));
}

void QVideoSurface::SetLoading(bool loading) { SetVideoLoading(loading, QString()); }
