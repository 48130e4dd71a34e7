/*
 * Keeps the presets of a P2P camera and the platform's records of them in step: a command goes to
 * the camera first, and its result decides which platform request follows and what the panel is
 * told. PrepointControl stores the request in m_current and m_nNumber, which the operation methods
 * then read. Each platform request is remembered with a Pending, by which
 * OnGetHttpPrepointInfoResult judges the reply. When the platform lists no presets, a message
 * makes the queue's worker read the camera's table, and the presets found return to this object's
 * thread to be uploaded before the list is asked again.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzP2pPrepointOperation.h"

#include "CommonModule/LocalConfig.h"
#include "Fluxar/DeviceControl.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CP2pPtzCheckPrepointMsg.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"
#include "vbl/DPrintLog.h"
#include "vbl/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

using namespace PrepointGateway;

namespace {

const int kButtonOk = 0x400;
// The login's own failures ask for OK with the kit's extra flag.
const int kLoginRefusalButtons = 0x2400;

// Passed with each login check and command here, so that login failures shown for presets carry
// these buttons.
CPtzP2pLogin::Variant PresetLoginVariant()
{
    CPtzP2pLogin::Variant variant;
    variant.failureButtons = kLoginRefusalButtons;
    return variant;
}

// What camera() returns. The callers' switches leave CameraNoLogin to their default branch,
// because the login has already reported that failure.
enum CameraResult
{
    CameraRefused = 0,
    CameraDone = 1,
    CameraNoLogin = 4
};

} // namespace

const char *const CPtzP2pPrepointOperation::kPresetPath = "/gateway/device/cruise/preset";

CPtzP2pPrepointOperation::CPtzP2pPrepointOperation(QObject *parent)
    : QObject(parent)
{
}

// The worker reads the login and posts back to this object: it stops before either goes.
CPtzP2pPrepointOperation::~CPtzP2pPrepointOperation() { StopQueue(); }

void CPtzP2pPrepointOperation::Init()
{
    InitLogin();
    m_login.Init();
    m_strUrl = LocalConfig::Instance()->GetPlatformUrl() + kPresetPath;
    m_bInit = true;
}

int CPtzP2pPrepointOperation::PrepointControl(Prepoint_Info_t &info, int nType)
{
    InitOnce();
    m_nCode = nType;
    m_current = info;
    if (!PtzAcceptance::TakesP2pPreset(DeviceInfo()))
        return PassOn(m_pNext, [&](CPtzPrepointControlBase *next) { return next->PrepointControl(info, nType); });

    // Operations 2 to 6 name one preset and need a valid number. The list (1) works on the whole
    // channel, so its point code may be empty.
    const bool numbered = nType >= OpModify && nType <= OpLocate;
    // m_nNumber is written only when the code is valid, otherwise it keeps the number of an
    // earlier request. The two refusals below therefore have to return before a camera command
    // could use it.
    const bool usable = PresetNumber(info.pointCode, &m_nNumber);
    if (!usable && nType == OpDelete) {
        // A record made elsewhere under a number no camera holds: nothing to clear on the camera,
        // and the record still goes.
        VBL_WARNING("preset %s is no camera preset: only its record is deleted", info.pointCode.toUtf8().constData());
        if (m_pListener)
            m_pListener->RemovePrepoint(m_current.pointCode);
        // The platform record is addressed by its id and not by the point code, so this works
        // without a valid number.
        sendDelete(OpDelete);
        return 0;
    }
    if (numbered && !usable) {
        VBL_WARNING("preset operation %d refused: point code [%s]", nType, info.pointCode.toUtf8().constData());
        refuse(nType);
        return 0;
    }
    switch (nType) {
    case OpList:
        handPrepointCheck(m_current.deviceId, m_current.channelId, true);
        break;
    case OpModify:
        handPrepointModitfy();
        break;
    case OpAdd:
        handPrepointAdd();
        break;
    case OpOverwrite:
        handPrepointAddCover();
        break;
    case OpDelete:
        handPrepointDec();
        break;
    case OpLocate:
        handPrepointLocate();
        break;
    default:
        break;
    }
    return 0;
}

int CPtzP2pPrepointOperation::sendPtzExtControl(const QString &deviceId, unsigned int command, int channel, int param1,
    int param2, int param3, bool stop, bool quiet)
{
    // Starts from the current channel's target for its remaining fields, then puts in the caller's
    // device and channel.
    P2pTarget target = TargetOf(DeviceInfo());
    target.strDeviceId = deviceId;
    target.nChannelId = channel;
    return m_login.SendExtCommand(
        target, command, param1, param2, param3, stop, quiet, m_pListener, PresetLoginVariant());
}

int CPtzP2pPrepointOperation::camera(unsigned int command)
{
    // The preset number travels as the second parameter; the first and third are 0. With quiet
    // false, the login may show its own failure to the listener.
    return sendPtzExtControl(m_current.deviceId, command, m_current.channelId, 0, m_nNumber, 0, false, false);
}

void CPtzP2pPrepointOperation::handPrepointCheck(const QString &deviceId, int channelId, bool mayReadCamera)
{
    Pending pending;
    pending.code = OpList;
    pending.mayReadCamera = mayReadCamera;
    // The access source of -1 leaves "deviceAccessSource" out of the address. The body calls below
    // pass -1 for the same reason.
    send("GET", ListUrl(m_strUrl, deviceId, channelId, -1), QString(), false, pending);
}

void CPtzP2pPrepointOperation::handPrepointAdd()
{
    // The record is created only after the camera has stored the view, so a refused set leaves no
    // platform record behind.
    switch (camera(PTZ_PREPOINT_SET)) {
    case CameraDone:
        sendAdd(m_current, OpAdd);
        break;
    case CameraRefused:
        refuse(OpAdd);
        break;
    default:
        // Not sent for want of a device login (which said so itself): the row of the new preset
        // goes too, or the panel would refuse every later add.
        if (m_pListener)
            m_pListener->AddPrepointFailed();
        break;
    }
}

// Stores the view under the number again. Clearing first is only the way round a camera that
// will not set over a stored number: a clear followed by a failed set loses the preset. *clear
// is the clear's result, or -1 when none was needed.
int CPtzP2pPrepointOperation::setOverNumber(int *clear)
{
    *clear = -1;
    // Example: the set returns 0, the clear 1 and the second set 0. The caller then gets 0 with
    // *clear at 1 and knows that the preset is gone. If the first set returns 4, *clear stays -1
    // and the camera was not changed.
    const int set = camera(PTZ_PREPOINT_SET);
    if (set != CameraRefused)
        return set;
    *clear = camera(PTZ_PREPOINT_CLEAR);
    // A clear that was not done gives CameraRefused even when it was 4 (no login). Callers must
    // therefore look at *clear before they trust a refused set.
    return *clear == CameraDone ? camera(PTZ_PREPOINT_SET) : CameraRefused;
}

void CPtzP2pPrepointOperation::handPrepointModitfy()
{
    int clear = -1;
    const int set = setOverNumber(&clear);
    if (set == CameraDone) {
        sendChange(OpModify);
        return;
    }
    // Reached with clear at -1 (the first set was not sent), 0 (the clear was refused) or 4 (the
    // login was lost in between). Only 0 needs a notice from here, as the login reports the other
    // two itself.
    if (clear != CameraDone) {
        // The camera keeps the preset as it was: so does the row.
        if (clear == CameraRefused)
            showNotice("Modify preset point failed!");
        revertName();
        return;
    }
    // From here on the camera has cleared the number and not stored it again, so the row and the
    // platform record both have to go.
    if (set == CameraRefused)
        showNotice("Failure to modify prePoint?");
    if (m_pListener)
        m_pListener->RemovePrepoint(m_current.pointCode);
    // The delete carries the code of the operation that caused it, so the panel receives the reply
    // as the outcome of a modify.
    sendDelete(OpModify);
}

void CPtzP2pPrepointOperation::handPrepointAddCover()
{
    int clear = -1;
    const int set = setOverNumber(&clear);
    if (set == CameraDone) {
        // Comes before sendChange, which writes m_current.id into the request body.
        if (m_pListener)
            m_pListener->GetPrepointId(m_current);
        sendChange(OpOverwrite);
        return;
    }
    if (clear != CameraDone) {
        // As in the modify case, but there is no name to put back, so the notice is all that is
        // done.
        if (clear == CameraRefused)
            showNotice("Add preset point failed!");
        return;
    }
    // The camera no longer has the number: neither the platform nor the panel keeps it.
    if (set == CameraRefused)
        showNotice("Add preset point failed!");
    if (m_pListener)
        m_pListener->RemovePrepoint(m_current.pointCode);
    sendDelete(OpOverwrite);
}

void CPtzP2pPrepointOperation::handPrepointDec()
{
    // The row and the record go only once the camera has cleared the number. After a refusal both
    // stay, matching a preset the camera still holds.
    switch (camera(PTZ_PREPOINT_CLEAR)) {
    case CameraDone:
        if (m_pListener)
            m_pListener->RemovePrepoint(m_current.pointCode);
        sendDelete(OpDelete);
        break;
    case CameraRefused:
        showNotice("Delete preset point failed!");
        break;
    default:
        break;
    }
}

void CPtzP2pPrepointOperation::handPrepointLocate()
{
    if (camera(PTZ_PREPOINT_GOTO) == CameraRefused)
        showNotice("Locate preset point failed!");
}

// Answers a request whose point code is not valid, before any camera command. It tells the panel
// what a camera refusal would: a modify puts the old row back and an add reports its failed row.
void CPtzP2pPrepointOperation::refuse(int code)
{
    switch (code) {
    case OpModify:
        showNotice("Modify preset point failed!");
        revertName();
        break;
    case OpAdd:
        if (m_pListener)
            m_pListener->AddPrepointFailed();
        showNotice("Add preset point failed!");
        break;
    case OpOverwrite:
        showNotice("Add preset point failed!");
        break;
    case OpDelete:
        showNotice("Delete preset point failed!");
        break;
    case OpLocate:
        showNotice("Locate preset point failed!");
        break;
    default:
        break;
    }
}

void CPtzP2pPrepointOperation::revertName()
{
    if (m_pListener)
        m_pListener->RevertPrepoint(m_current);
}

void CPtzP2pPrepointOperation::showNotice(const char *text)
{
    if (m_pListener)
        m_pListener->ShowInformation(Tr("Notice"), Tr(text), kButtonOk);
}

void CPtzP2pPrepointOperation::send(
    const QByteArray &method, const QString &url, const QString &body, bool sign, const Pending &pending)
{
    QNetworkRequest request = Request(url, DeviceInfo().strToken, false);
    // The signature has to cover the same text that is sent as the body, so both calls take the
    // same string. Only sendAdd asks for it.
    if (sign)
        Sign(request, body);
    // The entry is keyed by the reply pointer, and the finished callback looks it up there. A
    // reply without an entry would be ignored.
    m_pending.Add(
        Send(
            this, [this](QNetworkReply *reply) { OnGetHttpPrepointInfoResult(reply); }, method, request, body),
        pending);
}

void CPtzP2pPrepointOperation::sendAdd(
    const Prepoint_Info_t &preset, int code, const QSharedPointer<UploadRound> &round)
{
    Pending pending;
    pending.code = code;
    pending.round = round;
    // The body has no id, because the platform has not yet given the new record one.
    send("POST", m_strUrl, Body(preset, -1, false), true, pending);
}

void CPtzP2pPrepointOperation::sendChange(int code)
{
    Pending pending;
    pending.code = code;
    // The body includes the id, which tells the platform which existing record to change.
    send("PUT", m_strUrl, Body(m_current, -1, true), false, pending);
}

void CPtzP2pPrepointOperation::sendDelete(int code)
{
    Pending pending;
    pending.code = code;
    send("DELETE", m_strUrl + QLatin1Char('/') + QString::number(m_current.id), QString(), false, pending);
}

void CPtzP2pPrepointOperation::handAddPrepointToServer(
    const Prepoint_Info_t &preset, const QSharedPointer<UploadRound> &round)
{
    // mayReadCamera stays false, so an empty "data" array in an upload's reply cannot start
    // another camera read.
    sendAdd(preset, OpList, round);
}

void CPtzP2pPrepointOperation::OnGetHttpPrepointInfoResult(QNetworkReply *reply)
{
    Pending pending;
    QString text;
    if (!m_pending.Take(reply, &pending, &text))
        return;
    VBL_PROGRESS(
        "/gateway/device/cruise/preset PtzP2pPrepointOperation GetHttpPrepoint reply[%s]", text.toUtf8().constData());
    // The list is asked again only once the platform answered every upload, so that it holds them.
    if (pending.round && --pending.round->left == 0)
        handPrepointCheck(pending.round->deviceId, pending.round->channelId, false);
    // Only replies coded OpList have to parse as a JSON object; the others reach the listener as
    // they came.
    if (pending.code == OpList) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            VBL_WARNING("Json error[%s]", error.errorString().toUtf8().constData());
            return;
        }
        if (!document.isObject()) {
            VBL_WARNING("Json format error[%s]", text.toUtf8().constData());
            return;
        }
        // The platform knows no preset of this channel: learn them from the camera, once per list request.
        const QJsonValue data = document.object().value(QStringLiteral("data"));
        // Only an array that is present and empty starts the camera read. A reply with missing or
        // null "data" goes on to the panel. The repeated list after an upload has mayReadCamera
        // false, which stops a loop of reads and uploads.
        if (pending.mayReadCamera && data.isArray() && data.toArray().isEmpty()) {
            postCheckPrepointMsg(text);
            return;
        }
    }
    if (m_pListener)
        m_pListener->getHttpPrepointInfoResult(text, pending.code);
}

int CPtzP2pPrepointOperation::postCheckPrepointMsg(const QString &listReply)
{
    // The message carries the target and the list reply, so the worker need not read m_current,
    // which the next request overwrites on the GUI thread.
    auto *message = new CP2pPtzCheckPrepointMsg;
    message->target = TargetOf(DeviceInfo());
    message->target.strDeviceId = m_current.deviceId;
    message->target.nChannelId = m_current.channelId;
    message->listReply = listReply;
    Post(message);
    return 1;
}

void CPtzP2pPrepointOperation::OnMessage(vbl::DMessage *message)
{
    // The type is tested before the cast; messages of other types belong to the base queue.
    if (message && message->GetType() == P2pMsgCheckPrepoint) {
        handDevicePrepointCheck(*static_cast<CP2pPtzCheckPrepointMsg *>(message));
        return;
    }
    CPtzP2pQueue::OnMessage(message);
}

// Runs on the worker. A failed login or query leaves the list empty, and the upload step is still
// posted, so the panel gets its answer either way.
void CPtzP2pPrepointOperation::handDevicePrepointCheck(const CP2pPtzCheckPrepointMsg &message)
{
    QList<Prepoint_Info_t> presets;
    // Nothing is shown from here, whatever happens: the read is the panel's background work.
    if (m_login.CheckPtzLogin(message.target, true, false, nullptr, PresetLoginVariant()) == CPtzP2pLogin::LoginOk) {
        // Holds the encoded id in a variable, so that the pointer from constData stays valid
        // during the query.
        const QByteArray id = message.target.strDeviceId.toUtf8();
        vbl::Json::Value table;
        const int result = m_login.Control()->PtzQueryPrepoint(id.constData(), message.target.nChannelId, table);
        m_login.CheckCommandResult(message.target.strDeviceId, result);
        // A result other than 1, or a table that is no object, gives the null value. That is not
        // an array, so the loop below is skipped.
        const vbl::Json::Value &entries
            = result == 1 && table.isObject() ? table["retData"] : vbl::Json::Value::nullSingleton();
        if (entries.isArray()) {
            for (const vbl::Json::Value &entry : entries) {
                // One malformed entry is skipped without losing the rest of the table.
                if (!entry.isObject() || !entry["index"].isInt() || !entry["szName"].isString())
                    continue;
                Prepoint_Info_t preset;
                preset.deviceId = message.target.strDeviceId;
                preset.channelId = message.target.nChannelId;
                preset.pointCode = QString::number(entry["index"].asInt());
                preset.pointName = QString::fromLocal8Bit(entry["szName"].asCString());
                // Drops entries outside 1 to 255: an index of 0 or 300 would make a record that no
                // later operation could use on the camera.
                if (PresetNumber(preset.pointCode, nullptr))
                    presets << preset;
            }
        }
    }
    // Platform requests leave from the GUI thread, which owns the network manager.
    const QString listReply = message.listReply;
    // The lambda captures copies, since it runs later, when the message and the local list may be
    // gone.
    QMetaObject::invokeMethod(
        this, [this, presets, listReply] { uploadCameraPresets(presets, listReply); }, Qt::QueuedConnection);
}

void CPtzP2pPrepointOperation::uploadCameraPresets(const QList<Prepoint_Info_t> &presets, const QString &listReply)
{
    // A camera without presets: the panel gets the empty list it asked for.
    if (presets.isEmpty()) {
        if (m_pListener)
            m_pListener->getHttpPrepointInfoResult(listReply, OpList);
        return;
    }
    // All presets come from one target, so the first one's device and channel stand for the whole
    // round. With three presets, left goes 3, 2, 1, 0 and the third reply asks for the list. A
    // failed upload counts as well, because the reply's content is not looked at when counting.
    QSharedPointer<UploadRound> round(
        new UploadRound { presets.first().deviceId, presets.first().channelId, int(presets.size()) });
    for (const Prepoint_Info_t &preset : presets)
        handAddPrepointToServer(preset, round);
}
