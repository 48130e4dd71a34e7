/*
 * Lists, adds, changes and deletes a camera's presets as records on the platform gateway.
 * PrepointControl notes the request in m_current and sends it; the reply is matched through
 * m_pending to the preset, channel and step it was sent with, then goes to the handler for its
 * operation, which informs the listener. A change has no request of its own: the old record is
 * deleted, then the new one added, and if that add fails a known old name is added back once. Init
 * supplies the base URL for the requests.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzLocalPrepointOperation.h"

#include "CommonModule/LocalConfig.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "vbl/DPrintLog.h"

#include <QNetworkReply>

using namespace PrepointGateway;

namespace {
const int kButtonOk = 0x400;
}

const char *const CPtzLocalPrepointOperation::kPrepointPath = "/gateway/device/cruise/collectionPoint";

CPtzLocalPrepointOperation::CPtzLocalPrepointOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzLocalPrepointOperation::Init()
{
    // Requests are built from this copy, so a platform URL changed later takes effect only when
    // Init runs again.
    m_strBaseUrl = LocalConfig::Instance()->GetPlatformUrl();
    m_bInit = true;
}

int CPtzLocalPrepointOperation::PrepointControl(Prepoint_Info_t &info, int nType)
{
    InitOnce();
    m_current = info;
    m_nCode = nType;
    // A number the camera cannot hold is no record either: refused before anything is sent. A
    // record made elsewhere with such a number can still be deleted: that goes by its id.
    const bool numbered = nType >= OpModify && nType <= OpOverwrite;
    if (numbered && !PresetNumber(info.pointCode, nullptr)) {
        VBL_WARNING("preset operation %d refused: point code [%s]", nType, info.pointCode.toUtf8().constData());
        if (nType == OpAdd && m_pListener)
            m_pListener->AddPrepointFailed();
        if (nType == OpModify && m_pListener)
            m_pListener->RevertPrepoint(m_current);
        showNotice("Add preset point failed!");
        // 0 is returned for refused and sent requests alike; the outcome is told through the
        // listener.
        return 0;
    }
    switch (nType) {
    case OpList:
        handPrepointCheck();
        break;
    case OpModify:
    case OpOverwrite:
        // Overwriting runs the same delete and add as a modify; the code kept in Pending later
        // tells them apart.
        m_nModifyStep = 1;
        handPrepointModitfy();
        break;
    case OpAdd:
        handPrepointAdd();
        break;
    case OpDelete:
        handPrepointDec();
        break;
    default:
        break;
    }
    return 0;
}

bool CPtzLocalPrepointOperation::isReplySuccess(const QString &reply) { return IsReplySuccess(reply); }

void CPtzLocalPrepointOperation::send(const QByteArray &method, const QString &url, bool timeOffset,
    const QString &body, bool sign, const Pending &pending)
{
    QNetworkRequest request = Request(url, pending.channel.strToken, timeOffset);
    if (sign)
        Sign(request, body);
    bool madeAccessible = false;
    QNetworkReply *reply = Send(
        this, [this](QNetworkReply *reply) { OnGetHttpPrepointReqResult(reply); }, method, request, body,
        &madeAccessible);
    if (madeAccessible)
        VBL_PROGRESS("m_pPrepointReq::NotAccessible");
    // Filed under the reply it belongs to, so a result is judged by the request it answers and not
    // by m_current, which a later call may have replaced.
    m_pending.Add(reply, pending);
}

void CPtzLocalPrepointOperation::handPrepointCheck()
{
    Pending pending { OpList, 0, m_current, DeviceInfo() };
    send("GET",
        ListUrl(m_strBaseUrl + kPrepointPath, m_current.deviceId, m_current.channelId, pending.channel.nAccessSource),
        true, QString(), false, pending);
}

void CPtzLocalPrepointOperation::sendAdd(const Pending &pending)
{
    send("POST", m_strBaseUrl + kPrepointPath, true, Body(pending.preset, pending.channel.nAccessSource, false), true,
        pending);
}

void CPtzLocalPrepointOperation::handPrepointAdd() { sendAdd(Pending { OpAdd, 0, m_current, DeviceInfo() }); }

void CPtzLocalPrepointOperation::handPrepointModitfy()
{
    // Step 1 removes the old record by its id, 42 giving a path that ends in collectionPoint/42.
    // The preset travels along in Pending for the add that follows.
    const Pending pending { m_nCode, 1, m_current, DeviceInfo() };
    send("DELETE", m_strBaseUrl + kPrepointPath + QLatin1Char('/') + QString::number(m_current.id), true, QString(),
        false, pending);
}

void CPtzLocalPrepointOperation::handPrepointDec()
{
    const Pending pending { OpDelete, 0, m_current, DeviceInfo() };
    send("DELETE", m_strBaseUrl + kPrepointPath + QLatin1Char('/') + QString::number(m_current.id), false, QString(),
        false, pending);
}

void CPtzLocalPrepointOperation::OnGetHttpPrepointReqResult(QNetworkReply *reply)
{
    Pending pending;
    QString text;
    // A reply that Take does not recognise is ignored, with no notice to the user.
    if (!m_pending.Take(reply, &pending, &text))
        return;
    VBL_PROGRESS("/gateway/device/cruise/collectionPoint PtzLocalPrepointOperation GetHttpPrepoint reply[%s]",
        text.toUtf8().constData());
    switch (pending.code) {
    case OpList:
        handPrepointCheckResult(text);
        break;
    case OpModify:
    case OpOverwrite:
        handPrepointModifyResult(text, pending);
        break;
    case OpAdd:
        handPrepointAddResult(text, pending);
        break;
    case OpDelete:
        handPrepointDecResult(text, pending);
        break;
    default:
        break;
    }
}

void CPtzLocalPrepointOperation::handPrepointCheckResult(const QString &reply)
{
    VBL_PROGRESS("the check reply[%s]", reply.toUtf8().constData());
    // The list is passed on unread; success is left for the listener to judge.
    if (m_pListener)
        m_pListener->getHttpPrepointInfoResult(reply, OpList);
}

void CPtzLocalPrepointOperation::handPrepointAddResult(const QString &reply, const Pending &pending)
{
    Q_UNUSED(pending);
    if (IsReplySuccess(reply)) {
        if (m_pListener)
            m_pListener->getHttpPrepointInfoResult(reply, OpAdd);
        return;
    }
    if (m_pListener)
        m_pListener->AddPrepointFailed();
    showNotice("Add preset point failed!");
}

void CPtzLocalPrepointOperation::handPrepointDecResult(const QString &reply, const Pending &pending)
{
    if (!IsReplySuccess(reply)) {
        showNotice("Delete preset point failed!");
        return;
    }
    if (m_pListener) {
        // The row goes only after a successful reply; the failure branch above leaves it in place.
        m_pListener->RemovePrepoint(pending.preset.pointCode);
        m_pListener->getHttpPrepointInfoResult(reply, OpDelete);
    }
}

void CPtzLocalPrepointOperation::handPrepointModifyResult(const QString &reply, const Pending &pending)
{
    // Renaming Door to Gate: step 1 deletes Door, step 2 adds Gate. If that add fails, step 3 adds
    // Door again, and if this fails too the row is removed.
    const bool success = IsReplySuccess(reply);
    Pending next = pending;
    switch (pending.step) {
    case 1:
        if (success) {
            // The step in next is what the following reply is judged by, so it must change before
            // sendAdd.
            m_nModifyStep = next.step = 2;
            sendAdd(next);
            return;
        }
        // The old record stands: the row goes back to its stored name.
        showNotice("Add preset point failed!");
        if (pending.code == OpModify && m_pListener) {
            Prepoint_Info_t preset = pending.preset;
            m_pListener->RevertPrepoint(preset);
        }
        return;
    case 2:
    case 3:
        if (success) {
            // The listener gets the record from the reply, because the add made a new one and the
            // old one was deleted.
            Prepoint_Info_t preset = ReplyPreset(reply);
            if (m_pListener)
                m_pListener->UpdatePrepoint(preset);
            // Success in step 3 means only that the old name was restored, so the user is still
            // told that the change failed.
            if (pending.step == 3)
                showNotice(pending.code == OpModify ? "Modify preset point failed!" : "Add preset point failed!");
            return;
        }
        // The old record is already gone: put it back once under its old name before giving the preset up.
        if (pending.step == 2 && !pending.preset.previousName.isEmpty()) {
            m_nModifyStep = next.step = 3;
            // Only the name goes back; the other fields are sent as the request had them.
            next.preset.pointName = pending.preset.previousName;
            sendAdd(next);
            return;
        }
        showNotice("Add preset point failed!");
        // No add has succeeded since the delete, so the row must go; an empty previousName leads
        // here straight from step 2.
        if (m_pListener)
            m_pListener->RemovePrepoint(pending.preset.pointCode);
        return;
    default:
        return;
    }
}

void CPtzLocalPrepointOperation::showNotice(const char *text)
{
    if (m_pListener)
        m_pListener->ShowInformation(Tr("Notice"), Tr(text), kButtonOk);
}
