#include "TV-Matrix/VideoWall/VideoWallWidget.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"

#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "CommonModule/WindowMaskRegion.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "PublicManager/QShadowWidget.h"
#include "TV-Matrix/Composition/QtMatrxiConfigMainDlg.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "vbl/DPrintLog.h"

#include <QTimer>

VideoWallWidget::VideoWallWidget(QWidget *parent)
    : QCustomWidget(parent)
{
    ui.Build(this);
    CreateMaskHost();
    m_pCircleConfigTimer = new QTimer(this);
    m_pCircleConfigTimer->setSingleShot(true);
    m_pCircleConfigTimer->setInterval(kCircleConfigDelayMs);
    connect(m_pCircleConfigTimer, &QTimer::timeout, this, &VideoWallWidget::OnCircleConfigTimeout);
    setObjectName("VideoWallWidget");
}

VideoWallWidget::~VideoWallWidget()
{
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
    if (m_pVideoWallConfigDlg) {
        m_pVideoWallConfigDlg->ClearLogic();
        delete m_pVideoWallConfigDlg;
    }
}

void VideoWallWidget::Init(
    KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization, Fluxar::IFluxar *library)
{
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
    m_pWallLogic = wall;
    m_pOrganizationLogic = organization;
    m_pFluxar = library;
    if (m_pWallLogic)
        m_pWallLogic->AddObserver(this);
    // The manager loads the wall file now; its answer reloads the walls of every online decoder.
    delete m_pWallManager;
    m_pWallManager = new VideoWallManager(this);
    m_pWallManager->Init(m_pWallLogic, m_pOrganizationLogic);

    if (m_pVideoWallConfigDlg) {
        m_pVideoWallConfigDlg->ClearLogic();
        delete m_pVideoWallConfigDlg;
    }
    m_pVideoWallConfigDlg = new QtMatrxiConfigMainDlg;
    m_pVideoWallConfigDlg->SetLogic(m_pWallLogic, m_pOrganizationLogic);
    ConnectLayoutSignals();
}

void VideoWallWidget::OnAddVideoWallConfigBtnClicked()
{
    if (m_pVideoWallConfigDlg)
        m_pVideoWallConfigDlg->AddTVWall(this);
}

void VideoWallWidget::BindVideoToWall(const VideoWallBindRequest &request)
{
    m_pendingBinding = request;
    VBL_WARNING("channel not bound to the wall: wall windows not available yet");
}

void VideoWallWidget::HandleWebRequest(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    if (method == "SetMask") {
        TakeMaskCall(params);
    } else if (method == "PasswordInputFinished") {
        const QString password = PageCall::TextOf(params, "password");
        if (password.isEmpty())
            return;
        LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
        user.password = password;
        LoginSession::Instance()->SetUserInfo(user);
        SetCircleLoginInfo(user.userName, password);
        LoginSession::Instance()->SetCredential(PageCall::TextOf(params, "credential"));
    }
}

void VideoWallWidget::SetCircleLoginInfo(const QString &userName, const QString &password)
{
    m_strCircleUser = userName;
    m_strCirclePassword = password;
}

void VideoWallWidget::SetCircleDisplayEnabled(bool enabled) { m_bCircleDisplayEnabled = enabled; }

void VideoWallWidget::ScheduleCircleConfigUpdate() { m_pCircleConfigTimer->start(); }

void VideoWallWidget::OnCircleConfigTimeout()
{
    // The wall's tour manager takes up the configuration once it exists.
    VBL_PROGRESS("wall tour configuration changed");
}

void VideoWallWidget::StopPCCircleDisplay(CircleDisplayConfig_t *config)
{
    Q_UNUSED(config);
    m_bPCCircleRunning = false;
}

void VideoWallWidget::UpdatePopupPosition()
{
    // Places the floating wall thumbnail list, which arrives with the wall work.
}

void VideoWallWidget::ClearMask() { ClearMasksAndHide(); }

int VideoWallWidget::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

int VideoWallWidget::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

void VideoWallWidget::OnMediaObserverNotify(const MediaParam &param) { Q_UNUSED(param); }

void VideoWallWidget::RegisterPageCalls(PageRouter &router, ModuleSlot<VideoWallWidget> &slot, PageHost *host)
{
    if (host) {
        router.Add(QStringLiteral("BindVideotoVideoWall"), [&slot, host](const PageCall::Call &call) {
            VideoWallWidget *page = slot.Find();
            if (!page)
                return;
            const QJsonObject params = call.params.toObject();
            VideoWallBindRequest request;
            request.channelName = PageCall::TextOf(params, "channelName").toStdString();
            request.deviceId = PageCall::TextOf(params, "deviceID").toStdString();
            request.zylToken = host->CloudToken().toStdString();
            // The session's user record has no text for the spare field: it stays empty.
            request.spareText.clear();
            request.userName = LoginSession::Instance()->GetUserInfo().userName.toStdString();
            request.channelId = PageCall::IntOf(params, "channelID");
            request.mode = 0;
            request.online = PageCall::BoolOf(params, "Online") ? 1 : 0;
            page->BindVideoToWall(request);
        });
    }
    router.Add({ "OpenVideo", "CloseVideo", "SetMask", "PasswordInputFinished" }, PageModule::VideoWall,
        [&slot](const PageCall::Call &call) {
            if (VideoWallWidget *page = slot.Find())
                page->HandleWebRequest(call.method, call.id, call.async, PageCall::ParamsWithoutModule(call));
        });
}
