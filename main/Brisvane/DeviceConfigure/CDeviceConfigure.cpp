#include "DeviceConfigure/CDeviceConfigure.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "Browser/RpcEnvelope.h"
#include "CommonModule/CCommonBasis.h"
#include "vbl/DPrintLog.h"

#include <QJsonArray>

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

void CDeviceConfigure::RegisterPageCalls(PageRouter &router, ModuleSlot<CDeviceConfigure> &slot, PageHost &host)
{
    router.Add(QStringLiteral("OpenDeviceWeb"), [&slot, &host](const PageCall::Call &c) {
        const QString deviceId = PageCall::TextOf(c.params.toObject(), "deviceId");
        if (deviceId.isEmpty()) {
            VBL_PROGRESS("GetWebP2pHole deviceID is empty");
            return;
        }
        slot.Get()->OpenDeviceWeb(deviceId, host.CloudToken());
    });
    router.Add(QStringLiteral("SetDevNTPInfo"),
        [&slot, &host](const PageCall::Call &c) { slot.Get()->TakeBatchPage(c.params.toObject(), 0, host); });
    router.Add(QStringLiteral("SetDevVideoEncodeInfo"),
        [&slot, &host](const PageCall::Call &c) { slot.Get()->TakeBatchPage(c.params.toObject(), 1, host); });
}

void CDeviceConfigure::TakeBatchPage(const QJsonObject &params, int kind, PageHost &host)
{
    const bool ntp = kind == 0;
    const int page = PageCall::IntOf(params, "curIndex");
    const int pages = PageCall::IntOf(params, "total");
    if (page == 1) {
        ClearDevices();
        const QString time = CCommonBasis::FileTimeText();
        SetFailLogName(ntp ? tr("DevTiming failed item %1").arg(time) : tr("Video stream failed item %1").arg(time));
    }

    DeviceNtpParam ntpSettings;
    DeviceTimeSyncParam timeSync;
    DeviceEncodeParam encode;
    if (ntp) {
        ntpSettings.enable = PageCall::BoolOf(params, "enable");
        ntpSettings.address = PageCall::TextOf(params, "address");
        ntpSettings.port = PageCall::IntOf(params, "port");
        ntpSettings.tolerance = PageCall::IntOf(params, "tolerance");
        ntpSettings.updatePeriod = PageCall::IntOf(params, "updatePeriod");
        const QJsonObject remote = PageCall::ObjectOf(params, "remoteDeviceTime");
        timeSync.enable = PageCall::BoolOf(remote, "enable");
        timeSync.updatePeriod = PageCall::IntOf(remote, "updatePeriod");
    } else {
        encode.bitRate = PageCall::IntOf(params, "bitRate");
        encode.compression = PageCall::IntOf(params, "compression");
    }

    for (const QJsonValue &item : params.value(QStringLiteral("devArray")).toArray()) {
        const QJsonObject device = item.toObject();
        DeviceConfigItem entry;
        entry.deviceId = PageCall::TextOf(device, "deviceId");
        entry.deviceName = PageCall::TextOf(device, "deviceName");
        entry.userName = PageCall::TextOf(device, "userName");
        entry.password = PageCall::TextOf(device, "password");
        entry.isOnline = PageCall::IntOf(device, "isOnline");
        AddDevice(entry);
        if (ntp) {
            SetDevNtpInfo(entry.deviceId, ntpSettings);
            SetDevTimeSync(entry.deviceId, timeSync.enable, timeSync.updatePeriod);
        } else {
            SetDevEncodeInfo(entry.deviceId, encode);
        }
    }

    if (page != pages)
        return;
    const QString title = ntp ? tr("Set DevTiming") : tr("Set video stream");
    ShowProgressDlg(host.HostWindow(), title);
    StartBatch(host.CloudToken(), kind);
}
