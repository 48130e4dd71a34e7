#pragma once

#include "Browser/PageReply.h"
#include "DeviceConfigure/DeviceConfigRecords.h"
#include "Fluxar/FluxarObserver.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class CBrowser;
class PageHost;
class PageRouter;
class QCommonDlg;
class QFile;
class QJsonObject;
class QSetDevTimingProgressDlg;
class QWidget;
template <class T> class ModuleSlot;

namespace Fluxar {
class DeviceControl;
class IFluxar;
} // namespace Fluxar

// Batch configuration of devices from the page (time settings with NTP and the time of their
// cameras, or video encoding), device by device over each device's tunnel, with a progress
// dialog, a file of the failures and a summing-up toast; and a device's own web page opened in
// the system browser through its web tunnel.
//
// Threads: the media library answers on its own threads. Device information and web-tunnel
// answers go to the GUI thread by queued signals; a batch tunnel's answer logs in and applies the
// settings right there, reading the batch's tables under their lock, and its result reaches the
// GUI thread by a queued signal. Counts, dialogs and the failure file are GUI-thread only.
class CDeviceConfigure : public QObject, public Fluxar::IMediaObserver
{
    Q_OBJECT
public:
    CDeviceConfigure(QObject *parent, CBrowser *page, const DeviceConfigTiming &timing = DeviceConfigTiming());
    ~CDeviceConfigure() override;

    // "OpenDeviceWeb", "SetDevNTPInfo" and "SetDevVideoEncodeInfo", each made on the first call.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CDeviceConfigure> &slot, PageHost &host);
    // One page of a device batch from the page; kind 0 time settings (NTP), 1 video encoding. The
    // last page shows the progress over the host's window and starts the batch.
    void TakeBatchPage(const QJsonObject &params, int kind, PageHost &host);

    void SetMediaLibrary(Fluxar::IFluxar *library);
    // Stops listening to the library (before the library goes).
    void ReleaseMediaLibrary();
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }

    // A new batch: the device table empties and the counts restart.
    void ClearDevices();
    void SetFailLogName(const QString &name);
    QString FailLogName() const { return m_strFailLogName; }
    // The failure file's full path once it has been opened.
    QString FailLogPath() const { return m_strFailLogPath; }
    // Where the failure files go unless the timing names a folder.
    static QString DefaultFailLogFolder();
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

    QMap<QString, DeviceConfigItem> Devices() const;
    // A device without an entry reads the defaults.
    DeviceNtpParam NtpSettings(const QString &deviceId) const;
    DeviceTimeSyncParam TimeSyncSettings(const QString &deviceId) const;
    DeviceEncodeParam EncodeSettings(const QString &deviceId) const;
    int FinishedCount() const { return m_nFinished; }
    int FailedCount() const { return m_nFailed; }
    QCommonDlg *ProgressDialog() const;
    QSetDevTimingProgressDlg *ProgressWidget() const;

    // The text of a refused device login.
    static QString LoginErrorText(int result);

    // Media library callback (library thread).
    void OnMediaObserverNotify(const MediaParam &param) override;

signals:
    // 'batch' names the batch the result belongs to; results of an earlier batch are dropped.
    void sgnSetDevInfoFinished(QString deviceId, int kind, bool ok, QString error, int batch);
    void sgnGetDeviceInfo(const MediaParam &param);
    void sgnWebTunnel(const MediaParam &param);

public slots:
    void OnSetDevInfoFinished(QString deviceId, int kind, bool ok, QString error, int batch);
    void OnCloseDlg();
    void OnGetDeviceInfo(const MediaParam &param);
    void OnWebTunnel(const MediaParam &param);

private:
    // The settings of one device of a batch, as the library thread reads them.
    struct DeviceJob
    {
        DeviceConfigItem device;
        DeviceNtpParam ntp;
        DeviceTimeSyncParam timeSync;
        DeviceEncodeParam encode;
    };
    bool TakeJob(const QString &deviceId, DeviceJob *job) const;
    // Login, settings and logout of one device on its tunnel (library thread): ok, or the error.
    bool ConfigureDevice(const MediaParam &param, int kind, QString *error);
    void OpenDeviceWebPage(const MediaParam &param);
    QString KindText(bool finished) const;
    // The failed devices by name for the summary: the first few, then how many more.
    void Summarise();
    void OpenFailLog();
    void WriteFailLog(const QString &deviceName, const QString &error);
    void CloseFailLog();

    PageReply m_reply;
    DeviceConfigTiming m_timing;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    Fluxar::DeviceControl *m_pDeviceControl = nullptr;
    int m_nFinished = 0;
    int m_nFailed = 0;
    mutable QMutex m_tablesMutex; // the four tables, read by the library thread too
    QMap<QString, DeviceConfigItem> m_devices;
    QMap<QString, DeviceNtpParam> m_ntp;
    QMap<QString, DeviceEncodeParam> m_encode;
    QMap<QString, DeviceTimeSyncParam> m_timeSync;
    QString m_strFailLogName;
    QString m_strFailLogPath;
    QFile *m_pFailLog = nullptr;
    QPointer<QCommonDlg> m_pProgressDlg;
    QPointer<QSetDevTimingProgressDlg> m_pProgressWidget;
    QString m_strProgressTitle;
    int m_nKind = DevConfigTime;
    int m_nBatch = 0; // the running batch, counted from 1
    QSet<QString> m_pending; // devices of the running batch that have not finished
};
