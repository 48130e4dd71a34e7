/*
 * Shows a platform page beside a single video pane in a dialog opened by a page call. The handler
 * creates the dialog, hands it the library and token, builds the video view, loads the page and
 * then starts live or recorded video by mode. The order matters: InitVideoManager passes on the
 * library stored by then, and both open methods return -1 until it has run. The close signal or
 * the next page call ends the dialog.
 */
#include "VideoWnd/Dialog/QVideoDlg.h"

#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/PlatformOrigin.h"
#include "VideoWnd/Dialog/CDlgVideoManager.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QUrl>

QVideoDlg::QVideoDlg(QWidget *parent, const QString &title)
    : VogGUI::VogDialog(parent, Qt::Window)
{
    SetTitle(title);
    // Read once and used twice by LoadUrl: as the start of the address and as the origin to
    // compare with.
    m_strPlatformUrl = LocalConfig::Instance()->GetPlatformUrl();

    auto *form = new QWidget();
    form->setObjectName("TicketDetaile");
    form->resize(966, 503);
    form->setMaximumSize(966, 503);
    auto *layout = new QHBoxLayout(form);
    layout->setObjectName("horizontalLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    auto *linkWidget = new QWidget(form);
    linkWidget->setObjectName("Poslinkwgt");
    linkWidget->setMinimumSize(955, 457);
    linkWidget->setMaximumSize(955, 457);
    auto *linkLayout = new QHBoxLayout(linkWidget);
    linkLayout->setObjectName("horizontalLayout_2");
    linkLayout->setContentsMargins(0, 0, 0, 0);
    m_pVideoArea = new QWidget(linkWidget);
    m_pVideoArea->setObjectName("TicketLinkVideo");
    m_pVideoArea->setMaximumSize(632, 457);
    // The video's 632 pixels and the page's 312 at most make 944, which leaves 11 of the parent's
    // 955 for spacing.
    m_pVideoArea->setFixedSize(632, 457);
    m_pBrowser = new CBrowser(linkWidget);
    m_pBrowser->setObjectName("TicketInfo");
    m_pBrowser->setMaximumSize(312, 469);
    linkLayout->addWidget(m_pVideoArea);
    linkLayout->addWidget(m_pBrowser);
    layout->addWidget(linkWidget);
    AddCentralWidget(form);
}

QVideoDlg::~QVideoDlg()
{
    // The players are closed while their view still exists; if InitVideoManager never ran, there
    // is nothing to close.
    if (m_pManager) {
        m_pManager->DestroyAllVideoPlay();
        delete m_pManager;
        m_pManager = nullptr;
    }
}

void QVideoDlg::SetMediaLibrary(Fluxar::IFluxar *library, const QString &zylToken)
{
    // The token that comes with a null library is ignored too, so the stored library and token
    // stem from the same call.
    if (!library)
        return;
    m_pFluxar = library;
    m_strZylToken = zylToken;
}

void QVideoDlg::InitVideoManager()
{
    // A second call keeps the first view, so a library set after the first call is not passed on
    // to it.
    if (m_pManager)
        return;
    m_pManager = new CDlgVideoManager(m_pVideoArea);
    m_pManager->SetSplit(1, true);
    // No layout manages the view inside the video area, so it is given the area's fixed size by
    // hand.
    m_pManager->setGeometry(QRect(QPoint(0, 0), m_pVideoArea->size()));
    m_pManager->SetDialogMode();
    m_pManager->SetPlaybarVisible(false);
    m_pManager->CreatePlayWnds(1, false);
    m_pManager->SetMediaLibrary(m_pFluxar);
    m_pManager->SetModuleType(8);
}

void QVideoDlg::LoadUrl(const QString &path)
{
    // The page is the platform's: a path that leads elsewhere (another host, a user name in the
    // address) is not loaded.
    const QString url = m_strPlatformUrl + path;
    // The joined address is checked, not the path alone: after a bare host, a path starting with
    // "@" would turn that host into a user name and the text behind it into the host.
    if (!PlatformOrigin::IsSameOrigin(QUrl(url), QUrl(m_strPlatformUrl))) {
        VBL_WARNING("video dialog page not loaded: it leaves the platform");
        return;
    }
    m_pBrowser->load(QUrl(url));
    m_pBrowser->show();
}

void QVideoDlg::LayOutFirstPane()
{
    // Needs the view; both open methods test for it before they come here.
    m_pManager->LayoutPlayWnds(m_pManager->GetVideoAreaRect(true), -1);
    m_pManager->SetActiveWnd(0, true);
}

int QVideoDlg::OpenRealVideo(const QString &deviceId, const QString &deviceName, const QString &channelId,
    const QString &channelName, int definitionMode, int online)
{
    if (!m_pManager)
        return -1;
    CDlgVideoManager::LiveRequest request;
    request.deviceId = deviceId;
    request.deviceName = deviceName;
    request.channelName = channelName;
    // Text that is not a number converts to 0, so an empty id asks for channel 0.
    request.channel = channelId.toInt();
    request.definitionMode = definitionMode;
    request.online = online;
    m_pManager->OpenLiveVideo(0, request, m_strZylToken);
    LayOutFirstPane();
    // Says that the request was handed to the view, not that a picture has arrived.
    return 0;
}

int QVideoDlg::OpenRecordVideo(
    const QString &queryTime, const QString &deviceId, const QString &channelId, const QString &recordLinkTime)
{
    if (!m_pManager)
        return -1;
    CDlgVideoManager::RecordRequest request;
    request.deviceId = deviceId;
    request.channel = channelId.toInt();
    request.linkTime = recordLinkTime.toInt();
    request.queryTime = queryTime;
    m_pManager->SetRecordPane(0, request, m_strZylToken);
    // The pattern must match the one the page call formats with; other text gives an invalid time.
    const QDateTime time = QDateTime::fromString(queryTime, "yyyy-MM-dd HH:mm:ss");
    m_pManager->QueryRecordInfo(0, time, 1, request.linkTime);
    LayOutFirstPane();
    return 0;
}

// The dialog does not close itself; what happens is up to the receiver of the signal.
void QVideoDlg::OnCloseBtmClicked() { emit sgnDlgClose(); }

void QVideoDlg::RegisterPageCalls(PageRouter &router, PageHost &host)
{
    // The handler keeps a reference to the host, which must therefore outlive the router's use of
    // it.
    router.Add(QStringLiteral("OpenVideoDlg"), [&host](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        const int modeType = PageCall::IntOf(params, "modeType");
        const QString title = PageCall::TextOf(params, "title");
        const QString zylToken = PageCall::TextOf(params, "zylToken");
        const QString url = PageCall::TextOf(params, "url");
        Fluxar::IFluxar *library = host.MediaLibrary();

        // One linked-video dialog at a time: the last one goes.
        QWidget *window = host.HostWindow();
        // Deleted at once, so the old dialog's players are closed before the new one opens any;
        // this also removes a dialog left hidden by another mode.
        qDeleteAll(window->findChildren<QVideoDlg *>(QString(), Qt::FindDirectChildrenOnly));
        auto *dialog = new QVideoDlg(title, window);
        // The dialog is still inside its own signal: it goes once that has returned.
        connect(dialog, &QVideoDlg::sgnDlgClose, dialog, &QObject::deleteLater);
        // Set before showing, because a change of modality does not affect a window already
        // visible.
        dialog->setModal(true);
        dialog->SetMediaLibrary(library, zylToken);
        dialog->InitVideoManager();
        dialog->LoadUrl(url);

        if (modeType == 0) {
            dialog->OpenRealVideo(PageCall::TextOf(params, "deviceId"), PageCall::TextOf(params, "deviceName"),
                PageCall::TextOf(params, "channelId"), PageCall::TextOf(params, "channelName"),
                PageCall::IntOf(params, "definitionMode"), PageCall::IntOf(params, "isOnline"));
        } else if (modeType == 1) {
            // Bounded before the conversion: a number beyond qint64 would be undefined to convert.
            const qint64 queryMs = qint64(qBound(-8.64e15, PageCall::NumberOf(params, "queryTime"), 8.64e15));
            // Local time in whole seconds: 90500 becomes one minute and thirty seconds past the
            // epoch. OpenRecordVideo parses this text back.
            const QString queryTime
                = QDateTime::fromMSecsSinceEpoch(queryMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            dialog->OpenRecordVideo(queryTime, PageCall::TextOf(params, "deviceId"),
                PageCall::TextOf(params, "channelId"), PageCall::TextOf(params, "recordLinkTime"));
        } else {
            // Neither live nor recorded video: the dialog stays built and hidden.
            return;
        }
        dialog->show();
        dialog->raise();
    });
}
