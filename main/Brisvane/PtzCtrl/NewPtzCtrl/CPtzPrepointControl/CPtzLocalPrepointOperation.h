#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzPrepointControlBase.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"

#include <QObject>

class QNetworkReply;

// Presets kept by the platform as records under "/gateway/device/cruise/collectionPoint": the
// last link, it takes every request that reaches it and never talks to the camera.
class CPtzLocalPrepointOperation : public QObject, public CPtzPrepointControlBase
{
    Q_OBJECT
public:
    static const char *const kPrepointPath;

    explicit CPtzLocalPrepointOperation(QObject *parent = nullptr);

    void Init() override;
    // Always 0: the outcome reaches the panel through the listener.
    int PrepointControl(Prepoint_Info_t &info, int nType) override;

    static bool isReplySuccess(const QString &reply);

public slots:
    void OnGetHttpPrepointReqResult(QNetworkReply *reply);

private:
    // What a sent request was for: its replies are judged by it, whatever was asked since.
    struct Pending
    {
        int code = 0;
        int step = 0; // modify: 1 old record deleted, 2 new record added, 3 old record put back
        Prepoint_Info_t preset;
        PtzChannelInfo channel;
    };

    void handPrepointCheck();
    void handPrepointAdd();
    void handPrepointModitfy();
    void handPrepointDec();
    void sendAdd(const Pending &pending);
    void send(const QByteArray &method, const QString &url, bool timeOffset, const QString &body, bool sign,
        const Pending &pending);

    void handPrepointCheckResult(const QString &reply);
    void handPrepointAddResult(const QString &reply, const Pending &pending);
    void handPrepointDecResult(const QString &reply, const Pending &pending);
    void handPrepointModifyResult(const QString &reply, const Pending &pending);
    void showNotice(const char *text);

    QString m_strBaseUrl;
    Prepoint_Info_t m_current;
    int m_nCode = 0;
    int m_nModifyStep = 0;
    PrepointGateway::PendingReplies<Pending> m_pending;
};
