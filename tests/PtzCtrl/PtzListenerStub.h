#pragma once

#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"

// A panel stand-in for handler tests: every report is taken and dropped; a test overrides the
// ones it records.
class PtzListenerStub : public IPtzControlListener
{
public:
    void ShowInformation(QString, QString, int) override { }
    void ShowDevInfoDlg() override { }
    void getHttpPrepointInfoResult(QString, int) override { }
    void getHttpCruiseInfoResult(QString) override { }
    void RemovePrepoint(QString) override { }
    void AddCruisePointFailed() override { }
    void RemoveCruise(QString) override { }
    void ResetOtherCruises(int) override { }
    void OnCruiseStateResult(bool, Cruiset_Info_t &) override { }
    void AddPrepointFailed() override { }
    void RevertPrepoint(Prepoint_Info_t &) override { }
    void UpdatePrepoint(Prepoint_Info_t &) override { }
    void GetPrepointId(Prepoint_Info_t &) override { }
    bool FindCruise(Cruiset_Info_t &, int) override { return false; }
    void WaitReply() override { }
    void QuitWait() override { }
};
