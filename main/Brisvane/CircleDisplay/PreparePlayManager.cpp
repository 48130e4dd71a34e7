/*
 * Looks up a window's channels on the platform and turns the answers into steps posted through
 * CircleDisplayEvent. Two look-ups can run side by side, each with its own request and body
 * buffer: one for the first channel (state 0), one for the channel being prepared (state 1). The
 * request name given to the callbacks decides which path an answer takes. A prepare run goes from
 * PreparePlay through QueryChannel to OnPreparePlayReply, then waits for the pane's signal from
 * the hub. A failure at either stage moves on to the next candidate, and running out of candidates
 * cancels the run.
 */
#include "CircleDisplay/PreparePlayManager.h"

#include "CircleDisplay/CircleDisplayEvent.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "vbl/DPrintLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char kChannelQueryPath[] = "/gateway/device/channel/query";
// onNetWorkError compares the error text with this to tell an aborted look-up from a failed one,
// so it has to match word for word.
const char kCanceled[] = "Operation canceled";

// What the platform says of a channel now; 'found' is false for an empty answer.
struct ChannelAnswer
{
    bool success = false; // "code" is the text "0"
    bool found = false;
    QString deviceName;
    QString channelName;
    bool online = false;
    int accessSource = 0;
};

ChannelAnswer ReadChannelAnswer(const QByteArray &body)
{
    ChannelAnswer answer;
    // A body that is not a JSON object gives an empty one here, so a broken reply reads as no
    // success.
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    // A numeric code is not the platform's success.
    const QJsonValue code = reply.value(QLatin1String("code"));
    answer.success = code.isString() && code.toString() == QLatin1String("0");
    if (!answer.success)
        return answer;
    // The first value of an empty or absent array is undefined, so such an answer leaves with
    // success set and found not set.
    const QJsonValue first = reply.value(QLatin1String("data")).toArray().first();
    if (!first.isObject())
        return answer;
    const QJsonObject channel = first.toObject();
    answer.found = true;
    answer.deviceName = channel.value(QLatin1String("deviceName")).toString();
    answer.channelName = channel.value(QLatin1String("channelName")).toString();
    // Only a number counts: for a text such as "1" toInt returns 0, and the channel reads as
    // offline.
    answer.online = channel.value(QLatin1String("onlineStatus")).toInt() != 0;
    answer.accessSource = channel.value(QLatin1String("accessSource")).toInt();
    return answer;
}

ChannelPlayParams_t WithAnswer(ChannelPlayParams_t params, const ChannelAnswer &answer, int state)
{
    params.channelName = answer.channelName;
    params.deviceName = answer.deviceName;
    params.accessSource = answer.accessSource;
    params.online = answer.online;
    params.state = state;
    return params;
}

void Post(const ChannelPlayParams_t &params) { CircleDisplayEvent::Instance()->PostPreparePlayParams(params); }

void PostWindowStep(int window, int state)
{
    // The step names no channel, just the window and the state: 4 marks the pane as the tour's, 3
    // makes it drop what it has pre-opened.
    ChannelPlayParams_t step;
    step.window = window;
    step.state = state;
    Post(step);
}

} // namespace

PreparePlayManager::PreparePlayManager(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PreparePlayResult_t>("PreparePlayResult");
}

PreparePlayManager::~PreparePlayManager() = default;

void PreparePlayManager::OpenFirstChannel(int window, const CircleDisplayChannel_t &first)
{
    m_window = window;
    PostWindowStep(window, 4);
    // Kept because the answer handlers build their step from it; state 0 below sends the look-up
    // to the first channel's own request.
    m_firstChannel = first;
    m_hasFirstChannel = true;
    ChannelPlayParams_t params = first.channel;
    params.state = 0;
    QueryChannel(params);
}

void PreparePlayManager::ForgetFirstChannel()
{
    // The request is not aborted; with the flag down both its reply and its error end without a
    // step.
    m_hasFirstChannel = false;
    m_videoPlayBody.clear();
}

void PreparePlayManager::PreparePlay(int start, int window, const QList<CircleDisplayChannel_t> &channels)
{
    m_cancelled = false;
    m_idle = false;
    m_startIndex = start;
    m_window = window;
    m_prepared = false;
    m_candidates.clear();
    m_candidateIndex = 0;
    m_channelCount = channels.size();
    // Every channel but the current one (the one before 'start'), in rotation order.
    for (int offset = 0; offset + 1 < m_channelCount; ++offset)
        m_candidates.append(channels.at((start + offset) % m_channelCount));
    // For four channels and start 2 the list is now 2, 3, 0, without 1, the current one; zero or
    // one channel leaves it empty.
    if (m_candidates.isEmpty()) {
        // Nothing to prepare: the run is over before it began.
        m_idle = true;
        m_cancelled = true;
        return;
    }

    CircleDisplayEvent *hub = CircleDisplayEvent::Instance();
    // A run may follow another without a cancel between them; a second connection would deliver
    // each failure twice and so skip a candidate.
    connect(hub, &CircleDisplayEvent::sgnPreVideoPlayComplete, this, &PreparePlayManager::onPreparePlayComplete,
        Qt::UniqueConnection);
    connect(hub, &CircleDisplayEvent::sgnPreVideoPlayFailed, this, &PreparePlayManager::onPreparePlayFailed,
        Qt::UniqueConnection);

    ChannelPlayParams_t params = m_candidates.first().channel;
    params.state = 1;
    QueryChannel(params);
}

void PreparePlayManager::CancelPreparePlay()
{
    // The look-up is not aborted; this flag makes OnPreparePlayReply and both hub slots ignore
    // what still arrives.
    m_cancelled = true;
    m_idle = true;
    CircleDisplayEvent *hub = CircleDisplayEvent::Instance();
    disconnect(hub, &CircleDisplayEvent::sgnPreVideoPlayComplete, this, &PreparePlayManager::onPreparePlayComplete);
    disconnect(hub, &CircleDisplayEvent::sgnPreVideoPlayFailed, this, &PreparePlayManager::onPreparePlayFailed);
    PostWindowStep(m_window, 3);
    m_prepared = false;
}

int PreparePlayManager::CandidateListIndex() const
{
    if (m_candidateIndex < 0 || m_startIndex < 0 || m_channelCount <= 0)
        return -1;
    // With four channels and start 2, candidate 2 gives 4 - 4 = 0. One subtraction is enough while
    // the start is not above the channel count.
    int index = m_candidateIndex + m_startIndex;
    if (index >= m_channelCount)
        index -= m_channelCount;
    return index;
}

PreparePlayResult_t PreparePlayManager::GetPrepareResult() const
{
    PreparePlayResult_t result;
    result.index = CandidateListIndex();
    result.prepared = m_prepared;
    result.idle = m_idle;
    return result;
}

void PreparePlayManager::QueryChannel(const ChannelPlayParams_t &params)
{
    const bool preparing = params.state != 0;
    std::unique_ptr<Common::CNetWork> &request = preparing ? m_pPreparePlayRequest : m_pVideoPlayRequest;
    if (!request) {
        request = std::make_unique<Common::CNetWork>(
            QLatin1String(preparing ? kPreparePlayRequest : kVideoPlayRequest), kQueryTimeOutMs);
        request->setListener(this);
    }
    // The answer of an earlier look-up on this request no longer matters.
    request->abortReply();
    (preparing ? m_preparePlayBody : m_videoPlayBody).clear();

    request->setUrl(LocalConfig::Instance()->GetPlatformUrl() + QLatin1String(kChannelQueryPath));
    request->setContentType(QStringLiteral("application/json;charset=utf-8"));
    request->setAcceptLanguage(QStringLiteral("zh-CN"));
    request->setAuthorization(LoginSession::Instance()->GetUserInfo().token);
    // Compact JSON orders the keys alphabetically, which is the platform's order: channelId,
    // deviceId, isRecursion, orgCode.
    const QJsonObject body { { QStringLiteral("channelId"), params.channelId },
        { QStringLiteral("deviceId"), params.deviceId }, { QStringLiteral("isRecursion"), 1 },
        { QStringLiteral("orgCode"), QStringLiteral("001") } };
    request->postRequest(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

void PreparePlayManager::onNetWorkDataCallBack(const QByteArray &data, const QString &requestName)
{
    if (requestName == QLatin1String(kPreparePlayRequest))
        m_preparePlayBody += data;
    else if (requestName == QLatin1String(kVideoPlayRequest))
        m_videoPlayBody += data;
}

void PreparePlayManager::onNetWorkHeaderCallBack(const QList<QPair<QByteArray, QByteArray>> &, const QString &) { }

void PreparePlayManager::onNetWorkFinishCallBack(const QString &requestName)
{
    if (requestName == QLatin1String(kPreparePlayRequest)) {
        // Copied and cleared first: a failure handled below may start the next look-up, and
        // QueryChannel empties this buffer.
        const QByteArray body = m_preparePlayBody;
        m_preparePlayBody.clear();
        OnPreparePlayReply(body);
    } else if (requestName == QLatin1String(kVideoPlayRequest)) {
        const QByteArray body = m_videoPlayBody;
        m_videoPlayBody.clear();
        OnVideoPlayReply(body);
    }
}

void PreparePlayManager::OnVideoPlayReply(const QByteArray &body)
{
    if (!m_hasFirstChannel)
        return;
    const ChannelAnswer answer = ReadChannelAnswer(body);
    if (!answer.success) {
        VBL_PROGRESS("first channel query of wnd %d failed: opened as configured", m_window);
        OpenFirstChannelAsConfigured();
        return;
    }
    if (!answer.found) {
        // The platform knows no such channel: the pane is the tour's no more.
        ChannelPlayParams_t params = m_firstChannel.channel;
        params.state = 5;
        Post(params);
        return;
    }
    // Unlike a candidate of a prepare run, the first channel is posted even when the platform says
    // it is offline.
    Post(WithAnswer(m_firstChannel.channel, answer, 0));
}

void PreparePlayManager::OnPreparePlayReply(const QByteArray &body)
{
    // A run that was cancelled while its look-up was on the way pre-opens nothing.
    if (m_cancelled)
        return;
    const ChannelAnswer answer = ReadChannelAnswer(body);
    if (!answer.success || !answer.found) {
        // A refused or unknown channel counts as a failed pre-open, so the run moves on to the
        // next candidate.
        onPreparePlayFailed(m_window);
        return;
    }
    if (m_candidateIndex < 0 || m_candidateIndex >= m_candidates.size())
        return;
    const ChannelPlayParams_t params = WithAnswer(m_candidates.at(m_candidateIndex).channel, answer, 1);
    if (!params.online) {
        onPreparePlayFailed(m_window);
        return;
    }
    Post(params);
}

void PreparePlayManager::OpenFirstChannelAsConfigured()
{
    if (!m_hasFirstChannel)
        return;
    ChannelPlayParams_t params = m_firstChannel.channel;
    params.state = 0;
    Post(params);
}

// Gives a failed look-up the same outcome as a refused one: the first channel opens as configured,
// a candidate is passed over. An abort let through would count as a failure of the newer look-up
// and skip its candidate.
void PreparePlayManager::onNetWorkError(int code, const QString &text, const QString &requestName)
{
    // An aborted look-up was replaced by a newer one on the same request, which answers for it; a
    // time-out aborts first and then reports itself.
    if (text == QLatin1String(kCanceled))
        return;
    if (requestName == QLatin1String(kVideoPlayRequest)) {
        m_videoPlayBody.clear();
        VBL_PROGRESS("first channel query of wnd %d failed [%d]: opened as configured", m_window, code);
        OpenFirstChannelAsConfigured();
    } else if (requestName == QLatin1String(kPreparePlayRequest)) {
        m_preparePlayBody.clear();
        onPreparePlayFailed(m_window);
    }
}

void PreparePlayManager::onPreparePlayComplete(int window)
{
    // The hub is shared, so a signal may name another window; those are dropped here, as are late
    // ones after a cancel.
    if (window != m_window || m_cancelled)
        return;
    m_idle = true;
    m_prepared = true;
    PreparePlayResult_t result;
    result.window = m_window;
    result.index = CandidateListIndex();
    result.prepared = true;
    result.idle = false;
    emit sgnPreparePlayResultNotify(result);
}

void PreparePlayManager::onPreparePlayFailed(int window)
{
    if (window != m_window || m_cancelled)
        return;
    m_idle = false;
    m_prepared = false;
    // With three candidates the index goes 0, 1, 2; the third failure makes it 3 and ends the run.
    ++m_candidateIndex;
    if (m_candidateIndex < m_candidates.size()) {
        ChannelPlayParams_t params = m_candidates.at(m_candidateIndex).channel;
        params.state = 1;
        QueryChannel(params);
        return;
    }
    m_idle = true;
    // Cancelling also disconnects from the hub and posts state 3, so the pane keeps nothing of a
    // run that found no channel.
    CancelPreparePlay();
}
