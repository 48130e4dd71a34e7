#pragma once

#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzCruiseControlBase.h"
#include "PtzCtrl/NewPtzCtrl/CPtzP2pLogin.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"

#include <QObject>
#include <QPointer>

class QNetworkReply;

// Cruises of a camera that is not reached through the platform gateway. The camera runs the tour
// itself (numbered cruises 0..7 of presets); the platform keeps the matching plan under
// "/gateway/device/cruise/presetPlan". It never hands a request on: the links behind it exist for
// the chain's shape only. Everything runs on the GUI thread.
class CPtzP2pCruiseOperation : public QObject, public CPtzCruiseControlBase
{
    Q_OBJECT
public:
    static const char *const kPlanPath;

    // The plan requests (first argument of sendHttpCruiseCmd).
    enum PlanRequest
    {
        PlanCreate = 0,
        PlanList = 1,
        PlanChange = 2,
        PlanDelete = 3,
        PlanSwitch = 4
    };

    explicit CPtzP2pCruiseOperation(QObject *parent = nullptr);

    void Init() override;
    int CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType) override;

    // 1 the camera took the command, 0 it refused or failed, 4 not sent: no device login.
    int sendPtzExtControl(const QString &deviceId, unsigned int command, int channel, int param1, int param2,
        int param3, bool stop, bool quiet);
    void sendHttpCruiseCmd(int kind, const Cruiset_Info_t &info);

public slots:
    void OnGetHttpCruiseInfoResult(QNetworkReply *reply);
    void OnReplyFinished();

private:
    // What a sent request was for: its reply goes where its own request says, whatever was asked since.
    struct Pending
    {
        int kind = 0;
        bool forEditor = false; // a create or change from the editor: its answer goes there
        QPointer<QCruiseSetWidget> editor;
    };

    void queryCruise();
    void deleteCruise();
    void startOrStopCruise();
    void handCloseLoopOnVideoClosed();
    void addCruise();
    void editCruise();
    // The editor's cruise can go to the camera: at least two presets, a camera cruise number and a
    // device login. False with the failure shown (a refused login shows its own).
    bool checkEditorCruise(const char *failure, bool close);
    int checkPtzLogin(const QString &deviceId, bool force, bool quiet);
    // Empties the camera cruise, then appends the editor's presets in checking order and gives
    // the editor their positions. False when the camera refused one.
    bool writeDeviceCruise();
    QString planBody(bool withId) const;
    void showNotice(const char *text);

    Cruiset_Info_t m_current;
    QPointer<QCruiseSetWidget> m_pCaller; // the editor of the current add or change
    QString m_strUrl;
    int m_nCode = 0;
    int m_nNumber = 0; // the current cruise's number, 0..7
    CPtzP2pLogin m_login;
    PrepointGateway::PendingReplies<Pending> m_pending;
};
