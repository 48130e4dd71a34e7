/*
 * Opens and closes the panes of the alarm linkage view, follows their stream reports and recovers
 * from a refused consumer-cloud token. A failed stream may get one retry in definition mode 0; on
 * a token error the runner starts to wait, a new token is requested, and OnReOpenVideoEvent opens
 * the pane again with the token held by then. m_nReopenPane links these steps: it names the pane
 * being reopened, and a second refusal there ends the attempts. What a pane shows and plays is
 * kept in its PlayWndInfo.
 */
#include "AlarmManage/AlarmLink/AlarmVideoManager.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QVideoColorAdjustCtrl.h"
#include "VideoWnd/StyledBackground.h"
#include "vbl/DPrintLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

namespace {

// The cloud's answers for a consumer-cloud token it no longer takes.
bool IsTokenError(const QString &code)
{
    return code == QLatin1String("TK1003") || code == QLatin1String("OP1008") || code == QLatin1String("TK1002");
}

} // namespace

AlarmVideoManager::AlarmVideoManager(QWidget *parent, int module, int reserved, int tokenWaitMs)
    : VideoManager(reserved, parent, nullptr, module)
    , m_reopenRunner(tokenWaitMs)
{
    m_pLinkBar = new QPlaybar(this);
    connect(m_pLinkBar, &QPlaybar::sgnButtonClicked, this, &VideoManager::OnToolBarClicked);
    connect(m_pLinkBar, &QPlaybar::sgnSlipChanged, this, &VideoManager::OnSlipChanged);
    // Code here and in derived classes changes the bar's mode by emitting this signal.
    connect(this, &VideoManager::sgnSetMode, m_pLinkBar, &QPlaybar::SetMode);

    // The library reports on its own threads: these deliver queued on the GUI thread.
    connect(this, &VideoManager::sgnTalkStatusNotify, this, &VideoManager::OnTalkStatusNotify);
    connect(this, &VideoManager::sgnVideoStatusNotify, this, &AlarmVideoManager::OnVideoStatusNotify);
    connect(this, &VideoManager::sgnSizeChange, this, [this] { OnUpdateSplitWnd(); });
    // The emit in OnTokenRefused leads straight to the request for a new token.
    connect(this, &AlarmVideoManager::sgnSendGetZylToken, this, &AlarmVideoManager::OnGetZylToken);
    // The runner only asks; the reopen itself runs here, and a stop never waits on it.
    connect(&m_reopenRunner, &AlarmReopenRunner::sgnReopen, this, &AlarmVideoManager::OnReOpenVideoEvent,
        Qt::QueuedConnection);

    m_pTokenNetwork = new QNetworkAccessManager(this);
    // Connected to the manager and not to a single reply, so every request made through it ends in
    // this slot.
    connect(m_pTokenNetwork, &QNetworkAccessManager::finished, this, &AlarmVideoManager::OnFinshedReplylToekn);
    SetOsdOptions(UserSettings::Instance()->GetVideoShow());
    SetGridMode(1);
    m_pLinkColorAdjust = new QVideoColorAdjustCtrl(this);
    m_pLinkColorAdjust->hide();
    connect(
        m_pLinkColorAdjust, &QVideoColorAdjustCtrl::SignalColorValueChange, this, &VideoManager::OnColorValueChange);
    SetPlaybarVisible(false);
    m_pLinkBar->hide();
    SetViewName(QStringLiteral("alarmLink"));
    m_pLinkBar->SetViewName(QStringLiteral("alarmLink"));
    setObjectName(QStringLiteral("AlarmVideoManager"));
}

AlarmVideoManager::~AlarmVideoManager()
{
    // The connection is cut first, so that no reopen reaches an object being destroyed; Stop then
    // waits for the thread before the members go.
    disconnect(&m_reopenRunner, nullptr, this, nullptr);
    m_reopenRunner.Stop();
}

void AlarmVideoManager::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}

// ---- panes ----

PlayWnd *AlarmVideoManager::MakeLinkPane(int index, int kind, bool with3D)
{
    // An existing pane is returned unchanged: kind and with3D count only when it is made, and its
    // signals are not connected twice.
    if (GetPlayWnd(index))
        return GetPlayWnd(index);
    auto *pane = new PlayWnd(index, this, kind, with3D);
    pane->resize(size());
    connect(pane, &PlayWnd::sgnChildActive, this, &AlarmVideoManager::OnChildActive);
    connect(pane, &PlayWnd::sgnEnterEvent, this, &VideoManager::OnPlayWndEnter);
    connect(pane, &PlayWnd::sgnLeaveEvent, this, &VideoManager::OnPlayWndLeave);
    pane->installEventFilter(this);
    AdoptPlayWnd(pane, PlayWndInfo());
    return pane;
}

void AlarmVideoManager::InitPlayWnds(int count)
{
    const int panes = qBound(0, count, int(kMaxPanes));
    for (int i = 0; i < panes; ++i) {
        PlayWnd *pane = MakeLinkPane(i, 0, false);
        // MakeLinkPane may return a pane from an earlier call. Without UniqueConnection a second
        // InitPlayWnds would make each click run its slot twice.
        connect(pane, &PlayWnd::sgnSnapShot, this, &VideoManager::OnCheckSnapShot, Qt::UniqueConnection);
        connect(pane, &PlayWnd::sgnActionCliked, this, &VideoManager::OnMenuClicked, Qt::UniqueConnection);
    }
}

// Both tokens are set together, so the one that does not change is passed on with its current
// value.
void AlarmVideoManager::SetZylToken(const QString &zylToken) { SetTokens(GetToken(), zylToken); }

void AlarmVideoManager::SetToken(const QString &token) { SetTokens(token, GetZylToken()); }

void AlarmVideoManager::SetLinkChannels(const QList<VideoInfo_t> &channels)
{
    // More channels than panes: the panes there are take the first ones.
    for (int i = 0; i < channels.size() && i < GetCreatedPaneCount(); ++i) {
        if (!HasPaneRecord(i))
            continue;
        const VideoInfo_t &channel = channels.at(i);
        PlayWndInfo &info = PaneRecord(i);
        info.deviceName = channel.deviceName;
        info.deviceId = channel.deviceId;
        info.channel = channel.channelId;
        info.channelName = channel.channelName;
        info.accessSource = channel.accessSource;
        info.token = GetZylToken();
        // Mode 1 together with the retry mark is what allows the one quiet retry in
        // OnLinkStreamFailed.
        info.definitionMode = 1;
        info.retry = true;
    }
}

// Sets the mark for the quiet retry. It is used up by that retry, and also cleared once a stream
// has started.
void AlarmVideoManager::SetAutoReopen(int wndID, bool on)
{
    if (HasPaneRecord(wndID))
        PaneRecord(wndID).retry = on;
}

int AlarmVideoManager::OpenAlarmVideo(
    int wndID, const QString &token, const QString &deviceID, int channel, int definitionMode, const QString &cover)
{
    // The last picture of a stream still playing covers the pane while the new one starts.
    QString picture = cover;
    if (HasPaneRecord(wndID)) {
        const PlayWndInfo &info = PaneRecord(wndID);
        if (info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3)
            picture = SnapPaneCover(wndID, QString::number(GetMenuModule()));
    }
    return OpenVideo(wndID, token, deviceID, channel, definitionMode, picture);
}

// Ends whatever the pane does and puts its record back to a state from which it can be opened
// again. Device, channel, token and recordings stay in the record. Returns -1 if the pane or its
// record does not exist; a pane without a player is still reset.
int AlarmVideoManager::CloseVideo(int wndID, bool keepToolBar, bool resetDefinition, bool notify)
{
    Q_UNUSED(notify);
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return -1;
    // Sound, recording and talk are ended while the player is still in the record, since it is
    // taken out below.
    OpenAudio(wndID, true, false);
    if (PaneRecord(wndID).recording)
        Record(wndID, true, true);
    Talk(wndID, true);
    PlayWndInfo &info = PaneRecord(wndID);
    info.recording = false;
    if (Fluxar::VideoPlay *player = info.pVideoPlay) {
        // The record lets go of the player before it is stopped and destroyed, so nothing that
        // looks at the pane meanwhile finds a dying player.
        info.pVideoPlay = nullptr;
        info.playHandle = -1;
        player->StopPlay();
        DestroyVideoPlay(player);
        wnd->SetVideoLoading(false, QString());
    }
    // OnLinkStreamFailed passes false here, so that the failed mode stays in the record.
    if (resetDefinition)
        info.definitionMode = 1;
    info.playKind = 3;
    if (!keepToolBar)
        wnd->ShowToolBar(false);
    wnd->SetVideoUpdatesEnabled(true);
    wnd->SetZoomed(false);
    wnd->RefitVideo();
    wnd->SetVideoState(3);
    RefreshBar(wndID);
    info.userName.clear();
    info.password.clear();
    info.brightness = info.contrast = info.saturation = info.hue = 64;
    info.brand = QStringLiteral("general");
    info.paused = false;
    info.speed = 1.0f;
    return 0;
}

void AlarmVideoManager::CloseAllLinkVideo()
{
    for (int pane = 0; pane < GetCreatedPaneCount(); ++pane) {
        if (PlayWnd *wnd = GetPlayWnd(pane)) {
            wnd->SetLogoVisible(true);
            wnd->SetStatusText(QString());
        }
        CloseVideo(pane, false, true, false);
    }
}

void AlarmVideoManager::ReleaseLinkMedia()
{
    if (!MediaLibrary())
        return;
    // The order matters: the players are stopped while the library is still there, then the runner
    // is ended so that no reopen follows, and the library goes last.
    CloseAllLinkVideo();
    m_reopenRunner.Stop();
    ReleaseMediaLibrary();
}

void AlarmVideoManager::RefreshBar(int pane)
{
    // One bar serves all panes, so only the active pane may write its state to it.
    if (m_pLinkBar && pane == GetActiveWnd() && HasPaneRecord(pane))
        m_pLinkBar->UpdateState(PaneRecord(pane));
}

void AlarmVideoManager::ShowPaneText(PlayWnd *wnd, const QString &text)
{
    wnd->SetLogoVisible(false);
    wnd->SetStatusText(text);
}

// ---- stream reports ----

void AlarmVideoManager::OnVideoStatusNotify(const Param &param)
{
    const int pane = GetWndIDByPlayHandle(param.handle);
    PlayWnd *wnd = GetPlayWnd(pane);
    if (!wnd || !HasPaneRecord(pane))
        return;
    if (param.type == 1) {
        wnd->SetVideoState(3);
        PaneRecord(pane).playKind = 3;
        return;
    }
    if (param.type != 0)
        return;
    if (param.state == 3) {
        // The reopened pane plays, so its refresh is over. A later token error there starts a new
        // refresh instead of ending the session.
        if (pane == m_nReopenPane)
            m_nReopenPane = -1;
        wnd->SetVideoUpdatesEnabled(false);
        wnd->SetVideoState(0);
        wnd->SetVideoStarted(true);
        PlayWndInfo &info = PaneRecord(pane);
        info.playKind = 0;
        // Once a stream has started, a later failure is shown and not retried quietly.
        info.retry = false;
        wnd->SetVideoLoading(false, info.coverPath);
        RefreshBar(pane);
    } else if (param.state == 4) {
        OnLinkStreamFailed(pane, wnd, param);
    }
}

void AlarmVideoManager::OnLinkStreamFailed(int pane, PlayWnd *wnd, const Param &param)
{
    appendVideoErrMsg(param);
    // Copied before CloseVideo resets parts of the record; the retry opens with these values.
    const PlayWndInfo kept = PaneRecord(pane);
    CloseVideo(pane, true, false, false);
    // Example: a pane in mode 1 with the retry mark fails and is opened in mode 0. If that fails
    // too, mode and mark both rule out another try, and the error text is shown.
    if (kept.definitionMode == 1 && kept.retry) {
        // One quiet retry in the other definition mode.
        PaneRecord(pane).retry = false;
        if (MediaLibrary())
            OpenVideo(pane, kept.token, kept.deviceId, kept.channel, 0, kept.coverPath);
        PaneRecord(pane).definitionMode = 0;
        return;
    }
    const QString code = QString::fromStdString(param.errorText);
    QString text;
    if (code == QLatin1String("open timeout")) {
        text = tr("Request timeout!");
    } else {
        text = GetVideoErrorText(code, param.errorNo);
        // May replace the text, when the refusal comes after a reopen.
        if (IsTokenError(code))
            OnTokenRefused(pane, &text);
    }
    ShowPaneText(wnd, text);
}

void AlarmVideoManager::OnTokenRefused(int pane, QString *text)
{
    if (pane == m_nReopenPane) {
        // The reopen with the refreshed token was refused too: the session itself is over.
        m_nReopenPane = -1;
        VBL_PROGRESS("session exceed the time limit，please login again");
        *text = tr("session exceed the time limit，please login again");
        CCommonBasis::Toast(*text);
        return;
    }
    // Kept until a stream starts in this pane or a second refusal comes, which is how the branch
    // above recognises it.
    m_nReopenPane = pane;
    // Must come before the token request: Restart clears the woken flag, so a Wake from an earlier
    // answer would be lost.
    m_reopenRunner.Restart();
    emit sgnSendGetZylToken();
    VBL_PROGRESS("ombrik TK1003,need reopen video");
}

// ---- the token refresh and the reopen ----

void AlarmVideoManager::OnGetZylToken()
{
    const QString url = LocalConfig::Instance()->GetPlatformUrl() + QStringLiteral("/gateway/device/ombrik/getToken");
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    HttpsRequestFactory::SetPlatformHeaders(request, GetToken());
    // The platform token is for the platform alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pTokenNetwork))
        VBL_PROGRESS("m_pNetworkAccessManager::NotAccessible");
    m_pTokenNetwork->get(request);
}

void AlarmVideoManager::OnFinshedReplylToekn(QNetworkReply *reply)
{
    if (!reply)
        return;
    // The receiver has to free the reply. Asking for it here covers every return below, and the
    // deletion waits until control is back in the event loop.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body, as after a failed connection, does not parse and ends here. The runner is not
    // woken then and waits out its time.
    if (error.error != QJsonParseError::NoError) {
        VBL_FAILURE("Json error[%s]", error.errorString().toUtf8().constData());
        return;
    }
    if (!document.isObject()) {
        VBL_FAILURE("Json format error[%s]", QString::fromUtf8(body).toUtf8().constData());
        return;
    }
    // Only a successful reply with a token counts; otherwise the reopen goes ahead with the old
    // token once the wait is over.
    const QJsonObject reply_ = document.object();
    const QJsonValue code = reply_.value(QLatin1String("code"));
    // A missing code, the number 0 and the text "0" count as success; 500 or "1", for example, do
    // not.
    const bool succeeded = code.isUndefined() || (code.isDouble() && code.toDouble() == 0)
        || (code.isString() && code.toString() == QLatin1String("0"));
    const QJsonValue data = reply_.value(QLatin1String("data"));
    if (!succeeded || !data.isString() || data.toString().isEmpty()) {
        VBL_WARNING("token reply without a token (code %s); the reopen keeps the old one",
            code.isString() ? code.toString().toUtf8().constData() : QByteArray::number(code.toDouble()).constData());
        return;
    }
    // The token is stored before the runner is woken, because OnReOpenVideoEvent reads it from
    // there.
    SetZylToken(data.toString());
    emit sgnZylTokenChange(data.toString());
    m_reopenRunner.Wake();
}

void AlarmVideoManager::OnReOpenVideoEvent(quint64 run)
{
    // A reopen asked for by a run that was stopped or replaced since is not wanted any more.
    if (!m_reopenRunner.IsCurrent(run))
        return;
    // The run has done its work; stopping it makes its number stale. m_nReopenPane stays set, so
    // that a refusal of this reopen is recognised as the second one.
    m_reopenRunner.Stop();
    const int pane = m_nReopenPane;
    if (!HasPaneRecord(pane))
        return;
    const PlayWndInfo info = PaneRecord(pane);
    OpenVideo(pane, GetZylToken(), info.deviceId, info.channel, info.definitionMode, info.coverPath);
}

// ---- pane events ----

void AlarmVideoManager::OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData)
{
    Q_UNUSED(userData);
    if (!wnd)
        return;
    const int pane = wnd->Index();
    switch (type) {
    case SmartWnd_Press:
        // The pane is made active first, since RefreshBar ignores a pane that is not.
        SetActiveWnd(pane, false);
        RefreshBar(pane);
        break;
    case SmartWnd_DoubleClick:
        LayoutPlayWnds(GetVideoAreaRect(IsPlaybarVisible()), -1);
        update();
        break;
    case SmartWnd_ToolClose:
        CloseVideo(pane, false, true, false);
        emit sgnCloseManual(pane);
        break;
    default:
        break;
    }
}
