#include "TV-Matrix/VideoWall/VideoWallWidget.h"

#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "CommonModule/WindowMaskRegion.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "PublicManager/QShadowWidget.h"
#include "vbl/DPrintLog.h"

#include <QTimer>

VideoWallWidget::VideoWallWidget(QWidget *parent)
    : QCustomWidget(parent)
{
    resize(1158, 795);
    m_pMaskRegion = new WindowMaskRegion();
    m_pShadowWidget = new QShadowWidget(125.0, this);
    m_pShadowWidget->hide();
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
    delete m_pMaskRegion;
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
}

void VideoWallWidget::BindVideoToWall(const VideoWallBindRequest &request)
{
    Q_UNUSED(request);
    VBL_WARNING("channel not bound to the wall: wall windows not available");
}

void VideoWallWidget::HandleWebRequest(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    if (method == "SetMask") {
        const double zoom = UserSettings::Instance()->GetWebInfo().zoomFactor;
        const QRect rect(static_cast<int>(params.value("left").toDouble(0) * zoom),
            static_cast<int>(params.value("top").toDouble(0) * zoom),
            static_cast<int>(params.value("width").toDouble(0) * zoom),
            static_cast<int>(params.value("height").toDouble(0) * zoom));
        const int radius = params.value("round").toDouble(0) != 0 ? 2 : 0;
        const bool show = params.value("show").toBool(false);
        const bool shade = params.value("shade").toBool(false);
        const QString name = params.value("name").toString();
        const QPoint topLeft = parentWidget() ? mapFrom(parentWidget(), rect.topLeft()) : rect.topLeft();
        ApplyMaskRequest(*m_pMaskRegion, QRect(topLeft, rect.size()), name, show, shade, radius);
        if (m_pShadowWidget) {
            // The shade layer is a window of its own over the page's parent.
            if (QWidget *host = parentWidget())
                m_pShadowWidget->move(host->mapToGlobal(QPoint(0, 0)));
            m_pShadowWidget->SetMask(rect, name, show, shade, radius);
        }
    } else if (method == "PasswordInputFinished") {
        const QString password = params.value("password").toString();
        if (password.isEmpty())
            return;
        LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
        user.password = password;
        LoginSession::Instance()->SetUserInfo(user);
        SetCircleLoginInfo(user.userName, password);
        LoginSession::Instance()->SetCredential(params.value("credential").toString());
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

bool VideoWallWidget::HasMask() const { return m_pMaskRegion->HasMask(); }

void VideoWallWidget::ClearMask()
{
    RemoveMask();
    m_pMaskRegion->ClearMasks();
    if (m_pShadowWidget) {
        m_pShadowWidget->RemoveMask();
        m_pShadowWidget->hide();
    }
    hide();
}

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
