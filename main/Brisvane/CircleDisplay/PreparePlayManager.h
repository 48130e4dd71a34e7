#pragma once

#include "CircleDisplay/PreparePlayResult.h"
#include "CommonModule/CNetWorkListener.h"
#include "CommonModule/CircleDisplayConfig.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

namespace Common {
class CNetWork;
}

// Serves one window of a running tour task. It opens the window's first channel with the names the
// platform knows for it now, and it prepares the next channel: it asks the platform about the
// window's channels in rotation order after the current one and has the pane pre-open the first
// one that is online, moving on when the pane reports the pre-open failed. The window loop asks at
// each switch whether a channel is ready and is told at once when a pre-open completes.
//
// Steps reach the pane only through CircleDisplayEvent; the pane's answers come back through it.
// The channel look-up posts to "/gateway/device/channel/query" of the platform.
class PreparePlayManager : public QObject, public Common::CNetWorkListener
{
    Q_OBJECT
public:
    static constexpr int kQueryTimeOutMs = 10000;
    static constexpr const char *kPreparePlayRequest = "PreparePlay";
    static constexpr const char *kVideoPlayRequest = "VideoPlay";

    explicit PreparePlayManager(QObject *parent = nullptr);
    ~PreparePlayManager() override;

    // Marks the pane as the tour's, then opens the channel with the platform's names for it (its
    // configured names when the look-up fails; nothing, and the mark removed, when the platform
    // does not know it).
    void OpenFirstChannel(int window, const CircleDisplayChannel_t &first);
    // A stopped window forgets its first channel: a look-up answered after that opens nothing.
    void ForgetFirstChannel();
    // Starts a run that tries every channel but the current one (the one before 'start'), from
    // 'start' on in rotation order.
    void PreparePlay(int start, int window, const QList<CircleDisplayChannel_t> &channels);
    // Ends the run: the pane drops whatever it has pre-opened, answers still on their way are
    // ignored.
    void CancelPreparePlay();
    PreparePlayResult_t GetPrepareResult() const;

    void onNetWorkDataCallBack(const QByteArray &data, const QString &requestName) override;
    void onNetWorkHeaderCallBack(
        const QList<QPair<QByteArray, QByteArray>> &headers, const QString &requestName) override;
    void onNetWorkFinishCallBack(const QString &requestName) override;
    void onNetWorkError(int code, const QString &text, const QString &requestName) override;

public slots:
    void onPreparePlayComplete(int window);
    void onPreparePlayFailed(int window);

signals:
    void sgnPreparePlayResultNotify(const PreparePlayResult_t &result);

private:
    void QueryChannel(const ChannelPlayParams_t &params);
    void OnPreparePlayReply(const QByteArray &body);
    void OnVideoPlayReply(const QByteArray &body);
    // The configured step of the first channel, state 0 (open now), posted when the look-up fails.
    void OpenFirstChannelAsConfigured();
    int CandidateListIndex() const;

    QList<CircleDisplayChannel_t> m_candidates;
    int m_candidateIndex = -1;
    int m_startIndex = -1;
    int m_window = -1;
    int m_channelCount = -1;
    bool m_prepared = false;
    bool m_cancelled = true;
    bool m_idle = true;
    bool m_hasFirstChannel = false;
    CircleDisplayChannel_t m_firstChannel;
    std::unique_ptr<Common::CNetWork> m_pPreparePlayRequest;
    std::unique_ptr<Common::CNetWork> m_pVideoPlayRequest;
    // A reply may arrive in several pieces; each is judged once it is complete.
    QByteArray m_preparePlayBody;
    QByteArray m_videoPlayBody;
};
