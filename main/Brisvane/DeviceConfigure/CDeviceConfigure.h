#pragma once

#include "Browser/PageReply.h"
#include "DeviceConfigure/DeviceConfigRecords.h"
#include "Fluxar/FluxarObserver.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class CBrowser;
class PageHost;
class PageRouter;
class QJsonObject;
class QWidget;
template <class T> class ModuleSlot;

namespace Fluxar {
class IFluxar;
}

// Batch configuration of devices (time, NTP, encoding) collected from the page's device pages,
// and the device web page opened through a local tunnel.
class CDeviceConfigure : public QObject, public Fluxar::IMediaObserver
{
    Q_OBJECT
public:
    CDeviceConfigure(QObject *parent, CBrowser *page);
    ~CDeviceConfigure() override;

    // "OpenDeviceWeb", "SetDevNTPInfo" and "SetDevVideoEncodeInfo", each made on the first call.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CDeviceConfigure> &slot, PageHost &host);
    // One page of a device batch from the page; kind 0 time settings (NTP), 1 video encoding. The
    // last page shows the progress over the host's window and starts the batch.
    void TakeBatchPage(const QJsonObject &params, int kind, PageHost &host);

    void SetMediaLibrary(Fluxar::IFluxar *library);
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }

    // A new batch: the device table empties and the counts restart.
    void ClearDevices();
    void SetFailLogName(const QString &name);
    QString FailLogName() const { return m_strFailLogName; }
    void AddDevice(const DeviceConfigItem &device);
    void SetDevNtpInfo(const QString &deviceId, const DeviceNtpParam &settings);
    void SetDevTimeSync(const QString &deviceId, const DeviceTimeSyncParam &settings);
    void SetDevTimeSync(const QString &deviceId, bool enable, int updatePeriod);
    void SetDevEncodeInfo(const QString &deviceId, const DeviceEncodeParam &settings);
    void ShowProgressDlg(QWidget *parent, const QString &title);
    // The title of the batch's progress dialog and the kind of the batch last started.
    QString ProgressTitle() const { return m_strProgressTitle; }
    int BatchKind() const { return m_nKind; }
    void StartBatch(const QString &zylToken, int kind);
    void OpenDeviceWeb(const QString &deviceId, const QString &zylToken);

    // The devices registered with the media library since the last login.
    static QStringList KnownDevices();
    static void ClearKnownDevices();
    // Logout: forgets the registered devices.
    void ClearFailList();

    QMap<QString, DeviceConfigItem> Devices() const { return m_devices; }
    // A device without an entry reads the defaults.
    DeviceNtpParam NtpSettings(const QString &deviceId) const { return m_ntp.value(deviceId); }
    DeviceTimeSyncParam TimeSyncSettings(const QString &deviceId) const { return m_timeSync.value(deviceId); }
    DeviceEncodeParam EncodeSettings(const QString &deviceId) const { return m_encode.value(deviceId); }
    int FinishedCount() const { return m_nFinished; }

    // Media library callback (library thread). The configurator takes answers once device
    // configuration runs; until then there is nothing to answer.
    void OnMediaObserverNotify(const MediaParam &param) override;
    int FailedCount() const { return m_nFailed; }

signals:
    void sgnSetDevInfoFinished(QString deviceId, int kind, bool ok, QString error);

private:
    PageReply m_reply;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    int m_nFinished = 0;
    int m_nFailed = 0;
    QMap<QString, DeviceConfigItem> m_devices;
    QMap<QString, DeviceNtpParam> m_ntp;
    QMap<QString, DeviceEncodeParam> m_encode;
    QMap<QString, DeviceTimeSyncParam> m_timeSync;
    QString m_strFailLogName;
    QString m_strProgressTitle;
    int m_nKind = DevConfigTime;
};
