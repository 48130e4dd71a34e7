#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"

#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "vbl/DPrintLog.h"

#include <QJsonArray>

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

void QComVideoPlayDlg::RegisterPageCalls(PageRouter &router, PageHost &host)
{
    router.Add(QStringLiteral("OpenVideoUrl"), [&host](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        const QString url = PageCall::TextOf(params, "url");
        const QString title = PageCall::TextOf(params, "title");
        const QString localFile = PageCall::TextOf(params, "fileLocalPath");
        QList<QString> urlList;
        for (const QJsonValue &item : params.value(QStringLiteral("urlList")).toArray())
            urlList << item.toString();

        QWidget *window = host.HostWindow();
        qDeleteAll(window->findChildren<QComVideoPlayDlg *>(QString(), Qt::FindDirectChildrenOnly));
        auto *dialog = new QComVideoPlayDlg(window);
        dialog->SetTitle(title.isEmpty() ? tr("Video Play") : title);
        if (localFile.isEmpty()) {
            dialog->setNetUrl(url);
            dialog->setNetUrlList(urlList);
        } else {
            dialog->playLocalVideoFile(localFile);
        }
        dialog->show();
    });
}
