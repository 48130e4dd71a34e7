#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"

#include "vbl/DPrintLog.h"

QComVideoPlayDlg::QComVideoPlayDlg(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::Window)
{
    if (QWidget *central = GetCentralWidget())
        central->setObjectName("QComVideoPlayWidget");
}

QComVideoPlayDlg::~QComVideoPlayDlg() = default;

void QComVideoPlayDlg::setNetUrl(const QString &url)
{
    m_strNetUrl = url;
    VBL_WARNING("video clip not played: player not available yet");
}

void QComVideoPlayDlg::setNetUrlList(const QList<QString> &urlList)
{
    m_urlList = urlList;
    m_bShowNavigation = !urlList.isEmpty();
}

void QComVideoPlayDlg::playLocalVideoFile(const QString &filePath)
{
    m_strLocalFile = filePath;
    VBL_WARNING("local video file not played: player not available yet");
}

void QComVideoPlayDlg::onFullScreen(bool fullScreen)
{
    if (fullScreen)
        showMaximized();
    else
        showNormal();
}
