/*
 * Brings a device to the point where a command can go through its P2P tunnel, and recovers when
 * that tunnel is unusable. CheckPtzLogin reads the tunnel port, can force it open, logs in through
 * it and turns the outcome into a Result. Where the tunnel is missing or suspect it forgets the
 * port and requests another, so that a later command can find it. SendExtCommand builds on that
 * login, and CheckCommandResult renews the tunnel after a command. Init must run first, or the
 * login check fails at once.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzP2pLogin.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/DeviceControl.h"
#include "Fluxar/IFluxar.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>

namespace {

const int kButtonOk = 1024;

QString Tr(const char *text) { return QCoreApplication::translate("CPtzP2pLogin", text); }

// A port number alone is not enough: port 5000 with state 1 is still no tunnel, and neither is
// port 0 with state 3.
bool NoTunnel(const Fluxar::PortState &state) { return state.port < 1 || state.state == 0 || state.state == 1; }

} // namespace

void CPtzP2pLogin::Init()
{
    m_pFluxar = Fluxar::IFluxar::GetInstance();
    // Stays null without the library; CheckPtzLogin tests both pointers before using them.
    m_pDeviceControl = m_pFluxar ? m_pFluxar->InitDeviceControl() : nullptr;
}

// Expects m_pFluxar to be set, which both calling methods check first.
void CPtzP2pLogin::RequestPort(const QByteArray &deviceId) const
{
    const QByteArray token = LoginSession::Instance()->GetZylToken().toUtf8();
    m_pFluxar->GetNetSdkP2pPort(token.constData(), deviceId.constData(), -1, 0);
}

QString CPtzP2pLogin::LoginFailureText(const QString &deviceId, int result)
{
    static const struct
    {
        int result;
        // Only marked for translation here; Tr looks the text up at each call, so the static table
        // does not freeze one language.
        const char *reason;
    } kReasons[] = {
        { -3, QT_TRANSLATE_NOOP("CPtzP2pLogin", "login timeout") },
        { -4, QT_TRANSLATE_NOOP("CPtzP2pLogin", "the account has logged in.") },
        { -5, QT_TRANSLATE_NOOP("CPtzP2pLogin", "the account has locked.") },
        { -6, QT_TRANSLATE_NOOP("CPtzP2pLogin", "account number blacklisted.") },
        { -7, QT_TRANSLATE_NOOP("CPtzP2pLogin", "insufficient resources,busy system.") },
        { -8, QT_TRANSLATE_NOOP("CPtzP2pLogin", "subconnection error") },
        { -9, QT_TRANSLATE_NOOP("CPtzP2pLogin", "primary connection error") },
        { -10, QT_TRANSLATE_NOOP("CPtzP2pLogin", "exceeding the maximum number of connections.") },
        { -11, QT_TRANSLATE_NOOP("CPtzP2pLogin", "supoort for only three generations of protocols") },
        { -12, QT_TRANSLATE_NOOP("CPtzP2pLogin", "not inserted U disk or U disk informaiton error.") },
        { -13, QT_TRANSLATE_NOOP("CPtzP2pLogin", "client ip no authority.") },
        { -18, QT_TRANSLATE_NOOP("CPtzP2pLogin", "the device is not initialized and cannot login.") },
    };
    for (const auto &entry : kReasons) {
        if (entry.result == result)
            return Tr("Device:") + deviceId + " " + Tr(entry.reason);
    }
    // Codes absent from the table, such as 0, -2 or -14, end here.
    return Tr("Device") + deviceId + " " + Tr("unKnown error.");
}

int CPtzP2pLogin::CheckPtzLogin(
    const P2pTarget &target, bool force, bool quiet, IPtzControlListener *listener, const Variant &variant) const
{
    if (!m_pFluxar || !m_pDeviceControl)
        return LoginFailed;
    const QByteArray id = target.strDeviceId.toUtf8();
    // A quiet check or a null listener shows nothing.
    auto show = [&](const QString &text, int buttons = kButtonOk) {
        if (!quiet && listener)
            listener->ShowInformation(Tr("Notice"), text, buttons);
    };

    if (variant.firstPortRequest)
        RequestPort(id);
    Fluxar::PortState port = m_pFluxar->GetDevP2pPort(id.constData());
    if (port.state == 2) {
        if (!quiet) {
            show(Tr("The device is connected,please do it later"));
            VBL_PROGRESS("The device is connected,please do it later and return failed");
        }
        return LoginNotNow;
    }
    if (force && NoTunnel(port)) {
        const QByteArray token = LoginSession::Instance()->GetZylToken().toUtf8();
        m_pFluxar->HandleGetNetSdkP2pPortMsg(token.constData(), id.constData(), -1, 0);
        // Read again, because the copy taken above predates the forced request.
        port = m_pFluxar->GetDevP2pPort(id.constData());
        VBL_PROGRESS("The device force %s nPort=%d nPortState=%d", id.constData(), port.port, port.state);
    }
    if (NoTunnel(port)) {
        if (!quiet) {
            show(Tr("Failed to establish communication with the device,you can try again Later,if you first "
                    "operation"));
            VBL_PROGRESS("Failed to establish communication with the device and return failed");
        }
        // The old login and port are dropped before a new port is requested, so the next check
        // does not start from them. This check gives up and leaves the retry to its caller.
        m_pDeviceControl->LoginOut(id.constData());
        m_pFluxar->ClearDevPort(id.constData());
        RequestPort(id);
        return LoginNotNow;
    }

    const QByteArray user = target.strUser.toUtf8(), password = target.strPassWord.toUtf8();
    const std::int32_t result = m_pDeviceControl->LoginDevice(
        id.constData(), std::uint16_t(port.port), user.constData(), password.constData());
    // Only positive results are logins; 0 falls through to the unknown error text and LoginFailed.
    if (result > 0)
        return LoginOk;
    if (result == -1) {
        if (target.strUser.isEmpty() || target.strPassWord.isEmpty()) {
            VBL_PROGRESS("m_currentParam.strUser.isEmpty or m_currentParam.strPassWord.isEmpty ");
        } else {
            // The account itself never reaches the log.
            VBL_PROGRESS("QPtzControlEx2::CheckPtzLogin(),[%s],[%d] ,[%s],[%s]", id.constData(), target.nChannelId,
                "***", "***");
        }
        VBL_PROGRESS("strUser or strPasswd not right and return failed");
        // The tunnel is left alone here: the refusal concerns the account, which the dialog asks
        // for.
        if (listener)
            listener->ShowDevInfoDlg();
        return LoginNotNow;
    }
    const QString text = LoginFailureText(target.strDeviceId, result);
    // These three are treated as tunnel trouble, so the port is renewed; a refusal such as -5, a
    // locked account, keeps it.
    if (result == -3 || result == -8 || result == -9) {
        if (!quiet) {
            VBL_PROGRESS("%s and return failed", text.toUtf8().constData());
            show(text, variant.failureButtons);
        }
        m_pFluxar->ClearDevPort(id.constData());
        m_pDeviceControl->LoginOut(id.constData());
        RequestPort(id);
        return LoginFailed;
    }
    show(text, variant.failureButtons);
    return LoginFailed;
}

int CPtzP2pLogin::SendExtCommand(const P2pTarget &target, unsigned int command, int param1, int param2, int param3,
    bool stop, bool quiet, IPtzControlListener *listener, const Variant &variant) const
{
    // Command 33 forces the tunnel open; 12 does not and has to find one already there.
    const bool force = command == 10 || command == 13 || (command >= 32 && command <= 35);
    if (CheckPtzLogin(target, force, quiet, listener, variant) != LoginOk)
        return 4;
    const QByteArray id = target.strDeviceId.toUtf8();
    const int result = m_pDeviceControl->PtzExtControl(
        id.constData(), command, target.nChannelId, param1, param2, param3, stop ? 1 : 0);
    // Only 1 means accepted; other values are checked for a stale tunnel and reported as 0.
    if (result == 1)
        return 1;
    CheckCommandResult(target.strDeviceId, result);
    return 0;
}

void CPtzP2pLogin::CheckCommandResult(const QString &deviceId, int result) const
{
    // Other failures leave the tunnel alone, since renewing it would throw away a port that may
    // still work.
    if (result != Fluxar::DeviceControl::kStaleTunnel || !m_pFluxar)
        return;
    const QByteArray id = deviceId.toUtf8();
    m_pFluxar->ClearDevPort(id.constData());
    RequestPort(id);
}
