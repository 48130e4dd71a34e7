/*
 * Steers a camera by posting JSON rotations to the platform gateway, and keeps a held move alive
 * by posting again before the last one runs out. handDirRequest records the request and posts it,
 * or leaves a release to m_pSleepTimer when the move has only just begun. The reply gathers in
 * m_reply and ends in OnResult, which resends a failed request once. m_nCurStatus links these
 * steps: it decides whether the timer renews and whether a result makes the mover idle.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzPassDirManager.h"

#include "CommonModule/CNetWork.h"
#include "CommonModule/LocalConfig.h"
#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
// Must stay below kMoveDuration: renewing at 4000 ms leaves 1000 ms of the 5000 ms move to cover a
// slow request.
const int kRenewMs = 4000;
const int kReleaseDelayMs = 350;
const int kMinMoveMs = 1000;
const int kMoveDuration = 5000;
const int kStopDuration = 100;
const int kNetworkTimeOutMs = 4000;
const double kSpeedDivisor = 8.0;
} // namespace

const char *const CPtzPassDirManager::kRotationPath = "/gateway/device/cruise/rotationPTZ";

CPtzPassDirManager::CPtzPassDirManager(QObject *parent)
    : CPtzDirMover(parent)
    , m_pCalTimer(new QTimer(this))
    , m_pSleepTimer(new QTimer(this))
    , m_pNetWork(new Common::CNetWork(QString(), kNetworkTimeOutMs))
{
    m_pCalTimer->setObjectName("repeatTimer");
    m_pCalTimer->setInterval(kRenewMs);
    m_pSleepTimer->setObjectName("releaseTimer");
    m_pSleepTimer->setSingleShot(true);
    m_pSleepTimer->setInterval(kReleaseDelayMs);
    connect(m_pCalTimer, &QTimer::timeout, this, &CPtzPassDirManager::OnCalTimeout);
    connect(m_pSleepTimer, &QTimer::timeout, this, &CPtzPassDirManager::OnSleepTimeout);
    m_pNetWork->setListener(this);
    m_bLogRequests = true;
}

CPtzPassDirManager::~CPtzPassDirManager()
{
    m_pCalTimer->stop();
    m_pSleepTimer->stop();
    // Detached before the abort, because the cancellation it reports would otherwise call back
    // into an object being destroyed.
    m_pNetWork->setListener(nullptr);
    m_pNetWork->abortReply();
    delete m_pNetWork;
}

bool CPtzPassDirManager::IsIdle() const
{
    VBL_PROGRESS("the idle is [%d]", m_bIdle);
    return m_bIdle;
}

QByteArray CPtzPassDirManager::Body(double horizontal, double vertical, int duration) const
{
    QJsonObject body;
    body.insert("deviceId", m_channelInfo.strDeviceId);
    body.insert("channelId", QString::number(m_channelInfo.nChannelId));
    body.insert("horizontal", horizontal);
    body.insert("vertical", vertical);
    body.insert("zoom", 0);
    body.insert("duration", duration);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void CPtzPassDirManager::Post(const QByteArray &body)
{
    // Aborting the running reply reports a cancellation at once; that is not this move's result.
    m_bAborting = true;
    m_pNetWork->abortReply();
    m_bAborting = false;
    // Drops what the aborted reply had delivered, or its bytes would run into the new reply and
    // spoil the parse.
    m_reply.clear();
    m_pNetWork->setUrl(LocalConfig::Instance()->GetPlatformUrl() + kRotationPath);
    m_pNetWork->setContentType("application/json;charset=utf-8");
    m_pNetWork->setAuthorization(m_channelInfo.strToken);
    m_pNetWork->setAcceptLanguage("zh-CN");
    m_pNetWork->postRequest(QString::fromUtf8(body));
}

int CPtzPassDirManager::handDirRequest(int nDirection, int nAction, int nSpeed)
{
    // Recorded before the early returns: a deferred stop is answered later, and OnResult must then
    // find PtzActionStop to mark the mover idle.
    m_nCurSpeed = nSpeed;
    m_nCurStatus = nAction;
    m_nCurDirection = nDirection;
    double horizontal = 0, vertical = 0;
    int duration = kMoveDuration;
    if (nAction == PtzActionStop) {
        m_pCalTimer->stop();
        duration = kStopDuration;
        // A start sent 200 ms ago is younger than 1000 ms, so the stop waits for the timer and -1
        // tells that this call posted nothing. After 1200 ms it goes out at once.
        if (QDateTime::currentMSecsSinceEpoch() - m_nStartTime < kMinMoveMs) {
            m_pSleepTimer->start(kReleaseDelayMs);
            return -1;
        }
    } else {
        // Speed 4 becomes 4 / 8.0 = 0.5; the double divisor keeps the fraction that integer
        // division would lose.
        if (!PtzAcceptance::DirectionSpeeds(nDirection, nSpeed / kSpeedDivisor, &horizontal, &vertical)) {
            Refused(); // nothing goes out for an unknown direction
            return -1;
        }
        m_pCalTimer->start(kRenewMs);
        m_nStartTime = QDateTime::currentMSecsSinceEpoch();
    }
    const QByteArray body = Body(horizontal, vertical, duration);
    VBL_PROGRESS("here send PTZ StrMsg[%s]", body.constData());
    Post(body);
    return 0;
}

void CPtzPassDirManager::OnCalTimeout()
{
    if (m_nCurStatus != PtzActionStart)
        return;
    VBL_PROGRESS("here OnCalTimeout handDirRequest");
    SendCurrent();
}

void CPtzPassDirManager::OnSleepTimeout()
{
    m_pCalTimer->stop();
    // Posted directly, as the age test in handDirRequest could defer it again: a start 200 ms
    // before the release is only about 550 ms old now.
    const QByteArray body = Body(0, 0, kStopDuration);
    VBL_PROGRESS("here send release PTZ StrMsg[%s]", body.constData());
    Post(body);
}

void CPtzPassDirManager::onNetWorkDataCallBack(const QByteArray &data, const QString &)
{
    // The body may arrive in pieces; it is judged whole when the reply ends.
    m_reply += data;
}

void CPtzPassDirManager::onNetWorkFinishCallBack(const QString &)
{
    VBL_PROGRESS("here get PtzPassDir strReply[%s]", m_reply.constData());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_reply, &error);
    m_reply.clear();
    bool success = error.error == QJsonParseError::NoError && document.isObject();
    if (success) {
        const QJsonValue flag = document.object().value("success");
        // An object without the flag counts as success, while a flag that is not a boolean true,
        // such as the text "true", counts as failure.
        success = flag.isUndefined() || flag.toBool(false);
    }
    OnResult(success, false);
}

void CPtzPassDirManager::onNetWorkError(int, const QString &, const QString &)
{
    if (m_bAborting)
        return;
    m_reply.clear();
    OnResult(false, true);
}

void CPtzPassDirManager::OnResult(bool success, bool timedOut)
{
    if (m_nRetry == 0) {
        if (success) {
            if (m_nCurStatus == PtzActionStop) {
                VBL_PROGRESS("here m_bIdle = true");
                m_bIdle = true;
            }
            Finish();
            return;
        }
        VBL_PROGRESS("get here frist failed m_status[%d]", m_nCurStatus);
        // Marks the resend, so that the next result takes the path below and finishes the request
        // whatever it says.
        m_nRetry = 1;
        SendCurrent();
        return;
    }
    if (m_nCurStatus == PtzActionStop) {
        VBL_PROGRESS("here m_bIdle = true");
        m_bIdle = true;
    }
    Finish();
    if (!success && timedOut)
        VBL_PROGRESS("get here second failed timeout m_status[%d]", m_nCurStatus);
    else if (!success)
        VBL_PROGRESS("get here second failed m_status[%d]", m_nCurStatus);
}
