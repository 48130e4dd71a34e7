#pragma once

#include "PtzCtrl/NewPtzCtrl/CP2pPtzMessages.h"

#include <QString>

namespace Fluxar {
class DeviceControl;
class IFluxar;
} // namespace Fluxar
class IPtzControlListener;

// The login every P2P command goes through: open the device's tunnel port, log in through it
// with the device account, and renew a tunnel the device calls stale. One routine for all the
// P2P handlers; it keeps no state beyond the library's objects, so it runs on any thread.
class CPtzP2pLogin
{
public:
    enum Result
    {
        LoginFailed = 0,
        LoginOk = 1,
        LoginNotNow = 2
    };

    // How a caller's check differs from the handlers' own (the PTZ panel's check).
    struct Variant
    {
        bool firstPortRequest = true; // ask for a tunnel before the first port query
        int failureButtons = 1024; // buttons of the boxes for refused logins
    };

    // Takes the library's objects.
    void Init();

    // 1 logged in; 2 not now (tunnel not ready or missing, or account refused); 0 no library or
    // another refusal. Quiet shows no message, but a refused account still asks for a new one.
    int CheckPtzLogin(const P2pTarget &target, bool force, bool quiet, IPtzControlListener *listener) const
    {
        return CheckPtzLogin(target, force, quiet, listener, Variant());
    }
    int CheckPtzLogin(
        const P2pTarget &target, bool force, bool quiet, IPtzControlListener *listener, const Variant &variant) const;
    // The handlers' extended device command after the login, forced for 10, 13 and 32..35 (they
    // open a tunnel at once). 1 the camera took it, 0 it refused or failed (a stale tunnel is
    // renewed, the command not repeated), 4 not sent: no device login.
    int SendExtCommand(const P2pTarget &target, unsigned int command, int param1, int param2, int param3, bool stop,
        bool quiet, IPtzControlListener *listener, const Variant &variant) const;
    // A device result of 0x10002008: the tunnel is stale; forget it and ask for a new one. The
    // command is not repeated.
    void CheckCommandResult(const QString &deviceId, int result) const;

    // The text shown for a login result below -1 (other than -3, -8, -9 it keeps the tunnel).
    static QString LoginFailureText(const QString &deviceId, int result);

    Fluxar::DeviceControl *Control() const { return m_pDeviceControl; }

private:
    void RequestPort(const QByteArray &deviceId) const;

    Fluxar::IFluxar *m_pFluxar = nullptr;
    Fluxar::DeviceControl *m_pDeviceControl = nullptr;
};
