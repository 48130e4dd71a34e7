/*
 * Carries out cruise requests on two sides: as commands to the camera and as HTTP requests to the
 * platform that stores the cruise plan. CruiseControl() puts the request into m_current and
 * m_pCaller, and the private steps work from these and from m_nNumber. For a change the camera is
 * commanded first, and the plan is sent only after the camera has answered with success; a query
 * goes to the platform alone. Replies are matched through m_pending and go to the editor that
 * asked or to the listener.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzP2pCruiseOperation.h"

#include "CommonModule/LocalConfig.h"
#include "Fluxar/DeviceControl.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace {

const int kButtonOk = 0x400;
// Made of 0x2000 | 0x400, so it includes the bit of kButtonOk.
const int kLoginRefusalButtons = 0x2400;
const int kRunControl = 13;
const int kAddCruisePoint = 36;
const int kClearCruise = 38;
const int kCruiseStart = 76;
const int kCruiseStop = 96;

// Only 1 counts as success here. Deleting and stopping on close show their own notice just for 0
// and stay quiet on other failures.
enum CameraResult
{
    CameraRefused = 0,
    CameraDone = 1,
    CameraNoLogin = 4
};

// A camera cruise number: 0..7 written as one decimal digit.
bool CruiseNumber(const QString &text, int *number)
{
    // The size is tested first, so at(0) is not read from an empty text. "8" and "07" both fail,
    // and a failure leaves *number as it was.
    if (text.size() != 1 || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('7'))
        return false;
    *number = text.toInt();
    return true;
}

// Texts are looked up under the context "CPtzCruiseControl", not this class's name, so
// translations have to be filed there.
QString Tr(const char *text) { return QCoreApplication::translate("CPtzCruiseControl", text); }

CPtzP2pLogin::Variant LoginVariant()
{
    CPtzP2pLogin::Variant variant;
    variant.failureButtons = kLoginRefusalButtons;
    return variant;
}

} // namespace

const char *const CPtzP2pCruiseOperation::kPlanPath = "/gateway/device/cruise/presetPlan";

CPtzP2pCruiseOperation::CPtzP2pCruiseOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzP2pCruiseOperation::Init()
{
    m_login.Init();
    // The platform address is read at initialisation, not again for each request.
    m_strUrl = LocalConfig::Instance()->GetPlatformUrl() + kPlanPath;
    m_bInit = true;
}

// Returns -1 for a channel this handler does not take and 0 otherwise. A 0 does not mean the
// operation worked: outcomes reach the listener or the editor separately.
int CPtzP2pCruiseOperation::CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType)
{
    InitOnce();
    if (!PtzAcceptance::TakesP2pCruise(DeviceInfo()))
        return -1;
    m_nCode = nType;
    m_pCaller = pCruiseSetWidget;
    m_current = info;
    // The camera's cruise numbers are 0..7: anything else is refused before a command goes out.
    const bool numbered = nType >= 1 && nType <= 3;
    // "5" puts 5 into m_nNumber for the steps below, while "8" ends the request here. Add and edit
    // are not checked at this point, because their number comes from the editor in
    // checkEditorCruise().
    if (numbered && !CruiseNumber(info.number, &m_nNumber)) {
        VBL_WARNING("cruise operation %d refused: number [%s]", nType, info.number.toUtf8().constData());
        // Only a start or stop is reported back, since the row's button has already changed by the
        // time the request arrives.
        if (nType == 2 && m_pListener)
            m_pListener->OnCruiseStateResult(false, m_current);
        return 0;
    }
    switch (nType) {
    case 0:
        queryCruise();
        break;
    case 1:
        deleteCruise();
        break;
    case 2:
        startOrStopCruise();
        break;
    case 3:
        handCloseLoopOnVideoClosed();
        break;
    case QCruiseSetWidget::kAddCruise:
        addCruise();
        break;
    case QCruiseSetWidget::kEditCruise:
        editCruise();
        break;
    default:
        break;
    }
    return 0;
}

// Device and channel come from the arguments, but the account and password come from the channel
// record as it is at the time of the call.
int CPtzP2pCruiseOperation::sendPtzExtControl(const QString &deviceId, unsigned int command, int channel, int param1,
    int param2, int param3, bool stop, bool quiet)
{
    InitOnce();
    const PtzChannelInfo channelInfo = DeviceInfo();
    const P2pTarget target { deviceId, channel, channelInfo.strUser, channelInfo.strPassWord };
    return m_login.SendExtCommand(target, command, param1, param2, param3, stop, quiet, m_pListener, LoginVariant());
}

// Uses the channel of m_current, so a request has to be stored first. Unlike sendPtzExtControl(),
// it does not initialise the handler.
int CPtzP2pCruiseOperation::checkPtzLogin(const QString &deviceId, bool force, bool quiet)
{
    const PtzChannelInfo channelInfo = DeviceInfo();
    const P2pTarget target { deviceId, m_current.channelId, channelInfo.strUser, channelInfo.strPassWord };
    return m_login.CheckPtzLogin(target, force, quiet, m_pListener, LoginVariant());
}

void CPtzP2pCruiseOperation::queryCruise() { sendHttpCruiseCmd(PlanList, m_current); }

// The camera's cruise is cleared first. On success the listener drops its entry and the plan is
// deleted; on any other answer both are left as they were.
void CPtzP2pCruiseOperation::deleteCruise()
{
    switch (sendPtzExtControl(m_current.deviceId, kClearCruise, m_current.channelId, m_nNumber, 0, 0, false, false)) {
    case CameraDone:
        if (m_pListener)
            m_pListener->RemoveCruise(m_current.number);
        sendHttpCruiseCmd(PlanDelete, m_current);
        break;
    case CameraRefused:
        showNotice("Delelte Cruise Failed!");
        break;
    default:
        break;
    }
}

// The running flag already holds the wanted state, not the present one. Before a start the
// listener is told to reset the other cruises.
void CPtzP2pCruiseOperation::startOrStopCruise()
{
    const bool start = m_current.running;
    if (start && m_pListener)
        m_pListener->ResetOtherCruises(m_nNumber);
    // Starting cruise 3 sends command 13 with parameters 3, 0 and 76; stopping it sends 3, 0 and
    // 96.
    const int result = sendPtzExtControl(m_current.deviceId, kRunControl, m_current.channelId, m_nNumber, 0,
        start ? kCruiseStart : kCruiseStop, false, false);
    if (result == CameraDone) {
        if (m_pListener)
            m_pListener->OnCruiseStateResult(true, m_current);
        sendHttpCruiseCmd(PlanSwitch, m_current);
    } else if (m_pListener) {
        m_pListener->OnCruiseStateResult(false, m_current);
    }
}

void CPtzP2pCruiseOperation::handCloseLoopOnVideoClosed()
{
    const int result = sendPtzExtControl(
        m_current.deviceId, kRunControl, m_current.channelId, m_nNumber, 0, kCruiseStop, false, false);
    if (result == CameraRefused) {
        showNotice("Failure to  stop cruising!");
        return;
    }
    // The plan says stopped only when the camera has stopped.
    if (result != CameraDone || !m_pListener)
        return;
    // The plan update uses the listener's record for this number instead of m_current. If the
    // listener finds none, no request goes out.
    Cruiset_Info_t stopped;
    if (m_pListener->FindCruise(stopped, m_nNumber))
        sendHttpCruiseCmd(PlanSwitch, stopped);
}

// Succeeds only with an editor, a number from 0 to 7, at least two selected presets and an
// accepted login. It also fills m_nNumber, which writeDeviceCruise() relies on. A bad number or
// too few presets goes to the editor's ShowFailure(), with close passed through; a failed login
// only returns false here.
bool CPtzP2pCruiseOperation::checkEditorCruise(const char *failure, bool close)
{
    if (!m_pCaller)
        return false;
    // Nothing reaches the camera for a cruise it could not run, nor one the camera has no number for.
    if (!CruiseNumber(m_pCaller->GetCruiseNumber(), &m_nNumber) || m_pCaller->GetSelectedPointCount() < 2) {
        VBL_WARNING("cruise [%s] not stored: number or presets", m_pCaller->GetCruiseNumber().toUtf8().constData());
        m_pCaller->ShowFailure(close, Tr(failure));
        return false;
    }
    return checkPtzLogin(m_current.deviceId, false, false) == CPtzP2pLogin::LoginOk;
}

// Rewrites the whole cruise on the camera, adding the presets one by one in the editor's order. A
// false result can come after the clear, so it does not mean the camera is unchanged.
bool CPtzP2pCruiseOperation::writeDeviceCruise()
{
    Fluxar::DeviceControl *control = m_login.Control();
    if (!control || !m_pCaller)
        return false;
    // Kept in a variable because the pointers from constData() are valid only while the array
    // lives.
    const QByteArray id = m_current.deviceId.toUtf8();
    control->PtzExtControl(id.constData(), kClearCruise, m_current.channelId, m_nNumber, 0, 0, 0);
    const int count = m_pCaller->GetSelectedPointCount();
    if (count < 1)
        return false;
    QMap<int, Prepoint_Info_t> placed;
    for (int i = 0; i < count; ++i) {
        const int preset = m_pCaller->GetSelectedPointNumber(i);
        if (!PrepointGateway::PresetNumber(QString::number(preset), nullptr))
            return false;
        // Only the camera's plain yes counts: any other answer leaves the cruise unwritten.
        const int result
            = control->PtzExtControl(id.constData(), kAddCruisePoint, m_current.channelId, m_nNumber, preset, 0, 0);
        if (result != CameraDone) {
            m_login.CheckCommandResult(m_current.deviceId, result);
            return false;
        }
        m_pCaller->FillPointOrder(i, placed);
    }
    // Reached only when every preset was accepted, so a failed write does not replace the editor's
    // selection.
    m_pCaller->SetSelectedPoints(placed);
    return true;
}

void CPtzP2pCruiseOperation::addCruise()
{
    if (!checkEditorCruise("Add Cruise point failure!", false))
        return;
    if (!writeDeviceCruise()) {
        m_pCaller->ShowFailure(false, Tr("Add Cruise point failure!"));
        return;
    }
    // Read after the camera write, because writeDeviceCruise() has just given the editor the
    // presets with their order.
    m_current.name = m_pCaller->GetCruiseName();
    m_current.number = m_pCaller->GetCruiseNumber();
    m_current.presets = m_pCaller->GetSelectedPoints();
    m_pCaller->UpdateCruiseInfo(m_current);
    sendHttpCruiseCmd(PlanCreate, m_current);
}

// Follows the path of addCruise(), but keeps the id and number of the stored record and sends a
// change instead of a new plan.
void CPtzP2pCruiseOperation::editCruise()
{
    if (!checkEditorCruise("Edit Cruise point failure!", true))
        return;
    // A plan that no longer says what the camera runs is not sent.
    if (!writeDeviceCruise()) {
        m_pCaller->ShowFailure(true, Tr("Edit Cruise point failure!"));
        return;
    }
    // A false result ends the edit before the record or the plan is touched.
    if (!m_pCaller->CommitCruiseName())
        return;
    m_current.presets = m_pCaller->GetSelectedPoints();
    m_current.name = m_pCaller->GetCruiseName();
    m_pCaller->UpdateCruiseInfo(m_current);
    sendHttpCruiseCmd(PlanChange, m_current);
}

// Builds the JSON from m_current, with the channel written as text. A preset with id 12 at
// position 1 becomes {"pointId":12,"sort":1}. The plan's own id is added only for a change, as a
// new plan is sent without one.
QString CPtzP2pCruiseOperation::planBody(bool withId) const
{
    QJsonArray points;
    for (const Prepoint_Info_t &preset : m_current.presets) {
        QJsonObject point;
        point.insert(QStringLiteral("pointId"), preset.id);
        point.insert(QStringLiteral("sort"), preset.position);
        points.append(point);
    }
    QJsonObject plan;
    plan.insert(QStringLiteral("name"), m_current.name);
    plan.insert(QStringLiteral("number"), m_current.number);
    plan.insert(QStringLiteral("deviceId"), m_current.deviceId);
    plan.insert(QStringLiteral("channelId"), QString::number(m_current.channelId));
    if (withId)
        plan.insert(QStringLiteral("id"), m_current.id);
    plan.insert(QStringLiteral("pointPlanPrePointRels"), points);
    return QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));
}

// The info argument feeds the list, delete and switch requests, while create and change are built
// from m_current. An unknown kind returns without sending anything.
void CPtzP2pCruiseOperation::sendHttpCruiseCmd(int kind, const Cruiset_Info_t &info)
{
    InitOnce();
    QString url;
    QByteArray method;
    QString body;
    switch (kind) {
    case PlanCreate:
        url = m_strUrl;
        method = "POST";
        body = planBody(false);
        break;
    case PlanChange:
        url = PrepointGateway::ListUrl(m_strUrl, m_current.deviceId, m_current.channelId, -1);
        method = "PUT";
        body = planBody(true);
        break;
    case PlanList:
        url = PrepointGateway::ListUrl(m_strUrl, info.deviceId, info.channelId, -1);
        method = "GET";
        break;
    case PlanDelete:
        // For id 5 the address ends in /presetPlan/5.
        url = m_strUrl + QLatin1Char('/') + QString::number(info.id);
        method = "DELETE";
        break;
    case PlanSwitch: {
        QJsonObject state;
        state.insert(QStringLiteral("id"), info.id);
        state.insert(QStringLiteral("name"), info.name);
        state.insert(QStringLiteral("number"), info.number);
        state.insert(QStringLiteral("deviceId"), info.deviceId);
        state.insert(QStringLiteral("channelId"), QString::number(info.channelId));
        state.insert(QStringLiteral("isEnableCruise"), info.running ? 1 : 0);
        body = QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
        url = m_strUrl;
        method = "PUT";
        break;
    }
    default:
        return;
    }
    QNetworkRequest request = PrepointGateway::PlanRequest(url, DeviceInfo().strToken);
    // Only the create request is signed. The signature is made from the finished body, so the body
    // must not change after this.
    if (kind == PlanCreate)
        PrepointGateway::Sign(request, body);
    bool madeAccessible = false;
    QNetworkReply *reply = PrepointGateway::Send(
        this, [this](QNetworkReply *reply) { OnGetHttpCruiseInfoResult(reply); }, method, request, body,
        &madeAccessible);
    if (madeAccessible)
        VBL_PROGRESS("m_pCruiseNetworkAccessManager::NotAccessible");
    Pending pending;
    pending.kind = kind;
    // The editor is stored with the request, so the reply still goes to the one that asked after a
    // later call has replaced m_pCaller.
    if ((kind == PlanCreate || kind == PlanChange) && m_pCaller) {
        pending.forEditor = true;
        pending.editor = m_pCaller;
        m_pCaller->WaitForReply();
    }
    // Filed under the reply object, because OnGetHttpCruiseInfoResult() ignores a reply it cannot
    // find here.
    m_pending.Add(reply, pending);
    if (kind == PlanSwitch) {
        // Connected before the listener starts to wait, since OnReplyFinished() is what ends that
        // wait.
        connect(reply, &QNetworkReply::finished, this, &CPtzP2pCruiseOperation::OnReplyFinished);
        if (m_pListener)
            m_pListener->WaitReply();
    }
}

void CPtzP2pCruiseOperation::OnGetHttpCruiseInfoResult(QNetworkReply *reply)
{
    Pending pending;
    QString text;
    if (!m_pending.Take(reply, &pending, &text))
        return;
    const QByteArray logged = text.toUtf8();
    VBL_PROGRESS("/gateway/device/cruise/presetPlan PtzP2pCruiseOperation GetHttpCruise reply[%s]", logged.constData());
    // A reply meant for an editor is never given to the listener, even when that editor no longer
    // exists.
    if (pending.forEditor) {
        if (pending.editor)
            pending.editor->OnGetHttpCruiseInfoResult(text);
        else
            VBL_PROGRESS("the cruise editor of this plan reply is gone; the reply is dropped");
        return;
    }
    if (m_pListener)
        m_pListener->getHttpCruiseInfoResult(text);
}

// Qt emits finished for failed requests too, so the wait ends either way. The reply's text is
// handled in OnGetHttpCruiseInfoResult().
void CPtzP2pCruiseOperation::OnReplyFinished()
{
    if (m_pListener)
        m_pListener->QuitWait();
}

// Takes the untranslated text and translates it here. Without a listener nothing is shown.
void CPtzP2pCruiseOperation::showNotice(const char *text)
{
    if (m_pListener)
        m_pListener->ShowInformation(Tr("Notice"), Tr(text), kButtonOk);
}
