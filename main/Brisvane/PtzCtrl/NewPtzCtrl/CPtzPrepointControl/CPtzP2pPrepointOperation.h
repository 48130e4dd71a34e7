#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzP2pLogin.h"
#include "PtzCtrl/NewPtzCtrl/CPtzP2pQueue.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzPrepointControlBase.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

class QNetworkReply;
struct CP2pPtzCheckPrepointMsg;

// Presets of a P2P camera (access source 0), on the camera and on the platform's records under
// "/gateway/device/cruise/preset" at once; the camera leads. Other channels go to the next link.
// Camera commands run on the GUI thread; only the reading of the camera's preset table, for a
// platform that lists none, runs on the worker.
class CPtzP2pPrepointOperation : public QObject, public CPtzPrepointControlBase, public CPtzP2pQueue
{
    Q_OBJECT
public:
    static const char *const kPresetPath;

    explicit CPtzP2pPrepointOperation(QObject *parent = nullptr);
    ~CPtzP2pPrepointOperation() override;

    void Init() override;
    int PrepointControl(Prepoint_Info_t &info, int nType) override;

    // 1 the camera took the command, 0 it refused or failed, 4 not sent: no device login.
    int sendPtzExtControl(const QString &deviceId, unsigned int command, int channel, int param1, int param2,
        int param3, bool stop, bool quiet);

public slots:
    void OnGetHttpPrepointInfoResult(QNetworkReply *reply);

protected:
    IPtzControlListener *QueueListener() const override { return Listener(); }
    void OnMessage(vbl::DMessage *message) override;

private:
    // What a sent request was for: its reply goes to the panel with this code.
    // The camera's presets on their way to the platform: the list is asked again once all answered.
    struct UploadRound
    {
        QString deviceId;
        int channelId = 0;
        int left = 0;
    };
    struct Pending
    {
        int code = 0;
        bool mayReadCamera = false; // a list that may still start the one camera read of its request
        QSharedPointer<UploadRound> round; // an upload of the camera's presets
    };

    void handPrepointCheck(const QString &deviceId, int channelId, bool mayReadCamera);
    void handPrepointModitfy();
    void handPrepointAdd();
    void handPrepointAddCover();
    void handPrepointDec();
    void handPrepointLocate();
    void handAddPrepointToServer(const Prepoint_Info_t &preset, const QSharedPointer<UploadRound> &round);
    int postCheckPrepointMsg(const QString &listReply);
    void handDevicePrepointCheck(const CP2pPtzCheckPrepointMsg &message);
    void uploadCameraPresets(const QList<Prepoint_Info_t> &presets, const QString &listReply);

    int camera(unsigned int command);
    int setOverNumber(int *clear);
    void sendAdd(const Prepoint_Info_t &preset, int code, const QSharedPointer<UploadRound> &round = {});
    void sendChange(int code);
    void sendDelete(int code);
    void send(const QByteArray &method, const QString &url, const QString &body, bool sign, const Pending &pending);
    void refuse(int code);
    void showNotice(const char *text);
    void revertName();

    Prepoint_Info_t m_current;
    QString m_strUrl;
    int m_nCode = 0;
    int m_nNumber = 0; // the current request's preset number
    CPtzP2pLogin m_login;
    PrepointGateway::PendingReplies<Pending> m_pending;
};
