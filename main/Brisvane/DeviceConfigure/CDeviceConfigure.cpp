#include "DeviceConfigure/CDeviceConfigure.h"

#include "Browser/CBrowser.h"
#include "Browser/RpcEnvelope.h"
#include "vbl/DPrintLog.h"

namespace {

QStringList &KnownDeviceList()
{
    static QStringList devices;
    return devices;
}
} // namespace

CDeviceConfigure::CDeviceConfigure(QObject *parent, CBrowser *page)
    : QObject(parent)
    , m_reply(page)
{
}

CDeviceConfigure::~CDeviceConfigure() = default;

void CDeviceConfigure::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library)
        return;
    m_pFluxar = library;
}

void CDeviceConfigure::ClearDevices()
{
    m_devices.clear();
    m_nFinished = 0;
    m_nFailed = 0;
}

void CDeviceConfigure::SetFailLogName(const QString &name) { m_strFailLogName = name; }

void CDeviceConfigure::AddDevice(const DeviceConfigItem &device) { m_devices.insert(device.deviceId, device); }

void CDeviceConfigure::SetDevNtpInfo(const QString &deviceId, const DeviceNtpParam &settings)
{
    m_ntp.insert(deviceId, settings);
}

void CDeviceConfigure::SetDevTimeSync(const QString &deviceId, const DeviceTimeSyncParam &settings)
{
    m_timeSync.insert(deviceId, settings);
}

void CDeviceConfigure::SetDevTimeSync(const QString &deviceId, bool enable, int updatePeriod)
{
    DeviceTimeSyncParam settings;
    settings.enable = enable;
    settings.updatePeriod = updatePeriod;
    SetDevTimeSync(deviceId, settings);
}

void CDeviceConfigure::SetDevEncodeInfo(const QString &deviceId, const DeviceEncodeParam &settings)
{
    m_encode.insert(deviceId, settings);
}

void CDeviceConfigure::ShowProgressDlg(QWidget *parent, const QString &title)
{
    Q_UNUSED(parent);
    // The batch progress dialog arrives with the device configuration work.
    m_strProgressTitle = title;
}

void CDeviceConfigure::StartBatch(const QString &zylToken, int kind)
{
    Q_UNUSED(zylToken);
    m_nKind = kind;
    // Device login and the settings calls arrive with the device configuration work; the batch
    // is kept so that nothing the page sent is lost, and the gap is logged.
    VBL_WARNING("device batch of %d devices (kind %d) not applied: device configuration not available yet",
        int(m_devices.size()), kind);
}

void CDeviceConfigure::OpenDeviceWeb(const QString &deviceId, const QString &zylToken)
{
    Q_UNUSED(zylToken);
    if (!m_pFluxar)
        return;
    // Opening needs the device tunnels of the device configuration work; the page is told the
    // tunnel did not open rather than left waiting.
    VBL_WARNING("device web page not opened: device tunnels not available yet (device %s)",
        deviceId.isEmpty() ? "empty" : "given");
    m_reply.Notify("WebP2pState", QJsonObject { { "state", 0 } });
}

void CDeviceConfigure::OnMediaObserverNotify(const MediaParam &param) { Q_UNUSED(param); }

QStringList CDeviceConfigure::KnownDevices() { return KnownDeviceList(); }

void CDeviceConfigure::ClearKnownDevices() { KnownDeviceList().clear(); }

void CDeviceConfigure::ClearFailList() { ClearKnownDevices(); }
