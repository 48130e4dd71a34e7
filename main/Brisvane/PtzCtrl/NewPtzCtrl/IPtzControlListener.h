#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QString>

class QCruiseSetWidget;

// How every PTZ handler reports to the PTZ panel. The P2P handlers call it from their queue
// threads; the implementation takes such calls over to the GUI thread.
class IPtzControlListener
{
public:
    virtual ~IPtzControlListener() = default;

    virtual void ShowInformation(QString title, QString text, int buttons) = 0;
    virtual void ShowDevInfoDlg() = 0;
    virtual void getHttpPrepointInfoResult(QString reply, int operation) = 0;
    virtual void getHttpCruiseInfoResult(QString reply) = 0;
    virtual void RemovePrepoint(QString pointCode) = 0;
    virtual void AddCruisePointFailed() = 0;
    virtual void RemoveCruise(QString number) = 0;
    virtual void ResetOtherCruises(int number) = 0;
    virtual void OnCruiseStateResult(bool success, Cruiset_Info_t &cruise) = 0;
    virtual void AddPrepointFailed() = 0;
    virtual void RevertPrepoint(Prepoint_Info_t &preset) = 0;
    virtual void UpdatePrepoint(Prepoint_Info_t &preset) = 0;
    virtual void GetPrepointId(Prepoint_Info_t &preset) = 0;
    virtual bool FindCruise(Cruiset_Info_t &cruise, int number) = 0;
    virtual void WaitReply() = 0;
    virtual void QuitWait() = 0;
};
