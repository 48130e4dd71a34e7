/*
 * Sends time or video-encoding settings to a batch of devices through peer-to-peer tunnels, and
 * opens a single device's web page through the same kind of tunnel. Page calls fill the tables
 * page by page. The last page starts the batch, and each device then goes through device info,
 * registration, a delayed tunnel request, login and setting. Library answers arrive in
 * OnMediaObserverNotify and are handed on by signals, while ConfigureDevice runs right there, so
 * the tables it reads sit behind m_tablesMutex. The batch number and the set of pending devices
 * decide which answers still count. A media library must be set before a batch or a web page can
 * start.
 */
#include "DeviceConfigure/CDeviceConfigure.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LoginSession.h"
#include "DeviceConfigure/QSetDevTimingProgressDlg.h"
#include "Fluxar/DeviceControl.h"
#include "Fluxar/IFluxar.h"
#include "PublicManager/QCommonDlg.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

// The function module of device-settings tunnels.
constexpr int kSettingsModule = 10;
// The kit's dialog flags of the progress dialog.
constexpr int kProgressDialogFlags = 2;

// One list for the whole process, shared by every CDeviceConfigure, so a device stays known after
// the object that first met it is gone. It has no lock; OnGetDeviceInfo reads and extends it.
QStringList &KnownDeviceList()
{
    static QStringList devices;
    return devices;
}

// A tunnel request carries its batch with the kind, and its answer passes both back.
int TunnelTag(int batch, int kind) { return (batch << 8) | (kind & 0xff); }
// Undoes TunnelTag: batch 3 with kind 1 is sent as 3 * 256 + 1 = 769, from which 769 & 0xff gives
// kind 1 and 769 >> 8 gives batch 3. A kind must therefore fit in eight bits.
int TagKind(int tag) { return tag & 0xff; }
int TagBatch(int tag) { return tag >> 8; }

// The array is returned by value, so a constData() taken from it inside a call's argument list
// lives only until that call has returned. Keep a named copy, as StartBatch does with the token,
// when the pointer is needed longer.
QByteArray Utf8(const QString &text) { return text.toUtf8(); }

VogGUI::VogMessageNotify *Notices() { return VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance(); }

} // namespace

CDeviceConfigure::CDeviceConfigure(QObject *parent, CBrowser *page, const DeviceConfigTiming &timing)
    : QObject(parent)
    , m_reply(page)
    , m_timing(timing)
{
    // A signal that crosses threads is queued, and Qt can only copy a MediaParam into the queue
    // when the type is registered. Without this the queued slots would not be called.
    qRegisterMetaType<MediaParam>("MediaParam");
    // The object connects its signals to its own slots to change threads: emitted from the
    // library's thread, they are queued and the slots run on this object's thread, where the
    // counters, the pending set and the dialog are used.
    connect(this, &CDeviceConfigure::sgnSetDevInfoFinished, this, &CDeviceConfigure::OnSetDevInfoFinished);
    connect(this, &CDeviceConfigure::sgnGetDeviceInfo, this, &CDeviceConfigure::OnGetDeviceInfo);
    connect(this, &CDeviceConfigure::sgnWebTunnel, this, &CDeviceConfigure::OnWebTunnel);
}

CDeviceConfigure::~CDeviceConfigure()
{
    // First of all, so that no library answer can run in this object while the rest is taken down.
    ReleaseMediaLibrary();
    CloseFailLog();
    if (m_pProgressDlg) {
        // The dialog's close button must not call back into this object.
        disconnect(m_pProgressDlg, nullptr, this, nullptr);
        delete m_pProgressDlg;
    }
}

// Null and the library already held are ignored, so a repeated call does not register the observer
// twice. A different library first detaches the old one.
void CDeviceConfigure::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library || library == m_pFluxar)
        return;
    ReleaseMediaLibrary();
    m_pFluxar = library;
    m_pDeviceControl = library->InitDeviceControl();
    // Registered last: answers may come from here on, and ConfigureDevice needs both pointers in
    // place.
    library->AddMediaObserver(this);
}

void CDeviceConfigure::ReleaseMediaLibrary()
{
    if (!m_pFluxar)
        return;
    // Returns after an answer running on the library's thread has ended.
    m_pFluxar->RemoveMediaObserver(this);
    // Cleared only after the observer is removed, because ConfigureDevice reads both pointers on
    // the library's thread. Signals queued before that may still be delivered afterwards, which is
    // why the slots check m_pFluxar for null.
    m_pFluxar = nullptr;
    m_pDeviceControl = nullptr;
}

// ---- the batch's tables ---------------------------------------------------------------------

void CDeviceConfigure::ClearDevices()
{
    {
        // The lock covers the table alone, since the two counters are not touched from the
        // library's thread. The settings tables keep their old entries; TakeBatchPage overwrites
        // those of its own kind for each device it adds.
        QMutexLocker lock(&m_tablesMutex);
        m_devices.clear();
    }
    m_nFinished = 0;
    m_nFailed = 0;
}

void CDeviceConfigure::SetFailLogName(const QString &name)
{
    // Closing here makes the next failure open a file under the new name, as OpenFailLog keeps
    // using a file that is already open.
    CloseFailLog();
    m_strFailLogName = name;
}

void CDeviceConfigure::AddDevice(const DeviceConfigItem &device)
{
    QMutexLocker lock(&m_tablesMutex);
    // A device listed twice replaces its first entry, so it is configured and counted once, with
    // the data that came last.
    m_devices.insert(device.deviceId, device);
}

void CDeviceConfigure::SetDevNtpInfo(const QString &deviceId, const DeviceNtpParam &settings)
{
    QMutexLocker lock(&m_tablesMutex);
    m_ntp.insert(deviceId, settings);
}

void CDeviceConfigure::SetDevTimeSync(const QString &deviceId, const DeviceTimeSyncParam &settings)
{
    QMutexLocker lock(&m_tablesMutex);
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
    QMutexLocker lock(&m_tablesMutex);
    m_encode.insert(deviceId, settings);
}

// Returns a copy taken under the lock, so callers can loop over it without holding the mutex while
// the table changes.
QMap<QString, DeviceConfigItem> CDeviceConfigure::Devices() const
{
    QMutexLocker lock(&m_tablesMutex);
    return m_devices;
}

DeviceNtpParam CDeviceConfigure::NtpSettings(const QString &deviceId) const
{
    QMutexLocker lock(&m_tablesMutex);
    // An id with no entry gives default-constructed settings, not an error; the two getters below
    // do the same.
    return m_ntp.value(deviceId);
}

DeviceTimeSyncParam CDeviceConfigure::TimeSyncSettings(const QString &deviceId) const
{
    QMutexLocker lock(&m_tablesMutex);
    return m_timeSync.value(deviceId);
}

DeviceEncodeParam CDeviceConfigure::EncodeSettings(const QString &deviceId) const
{
    QMutexLocker lock(&m_tablesMutex);
    return m_encode.value(deviceId);
}

// Copies the device and its settings under a single lock, so that ConfigureDevice, on the
// library's thread, gets a matching set and can then work through a slow login without blocking
// the tables. An unknown device gives false and leaves the job untouched; missing settings come
// out as defaults.
bool CDeviceConfigure::TakeJob(const QString &deviceId, DeviceJob *job) const
{
    QMutexLocker lock(&m_tablesMutex);
    auto device = m_devices.constFind(deviceId);
    if (device == m_devices.constEnd())
        return false;
    job->device = *device;
    job->ntp = m_ntp.value(deviceId);
    job->timeSync = m_timeSync.value(deviceId);
    job->encode = m_encode.value(deviceId);
    return true;
}

// ---- the batch ------------------------------------------------------------------------------

void CDeviceConfigure::ShowProgressDlg(QWidget *parent, const QString &title)
{
    if (m_pProgressDlg) {
        // Cut off before the delete, so that the old dialog's closing cannot reach OnCloseDlg and
        // clear the pointers.
        disconnect(m_pProgressDlg, nullptr, this, nullptr);
        delete m_pProgressDlg;
    }
    delete m_pProgressWidget;
    m_strProgressTitle = title;
    auto *dialog = new QCommonDlg(parent, kProgressDialogFlags);
    dialog->resize(500, 200);
    // The dialog frees itself when closed, so OnCloseDlg has to forget it and Summarise holds it
    // through a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetTitle(title);
    auto *widget = new QSetDevTimingProgressDlg(dialog->GetCentralWidget());
    dialog->AddCentralWidget(widget);
    dialog->setModal(true);
    connect(dialog, &QCommonDlg::sgnCloseDlg, this, &CDeviceConfigure::OnCloseDlg);
    m_pProgressDlg = dialog;
    m_pProgressWidget = widget;
}

QCommonDlg *CDeviceConfigure::ProgressDialog() const { return m_pProgressDlg; }

QSetDevTimingProgressDlg *CDeviceConfigure::ProgressWidget() const { return m_pProgressWidget; }

// Closing the dialog does not stop the batch: answers are still counted and the summary still
// comes, which is why each later use of the widget checks for null. A second call finds no widget
// and returns.
void CDeviceConfigure::OnCloseDlg()
{
    if (!m_pProgressWidget)
        return;
    m_pProgressWidget->OnCloseDlg();
    // The dialog deletes itself on close.
    m_pProgressWidget = nullptr;
    m_pProgressDlg = nullptr;
}

// The %1 stays in the returned text for the caller to fill: with nothing at the start, with the
// number of failures later on. An encode batch has the same text for both states.
QString CDeviceConfigure::KindText(bool finished) const
{
    if (m_nKind == DevConfigEncode)
        return tr("Seting video stream info %1");
    return finished ? tr("Seted devtiming %1") : tr("Seting devtiming %1");
}

void CDeviceConfigure::StartBatch(const QString &zylToken, int kind)
{
    if (!m_pFluxar)
        return;
    m_nKind = kind;
    // The new number makes answers and timers of the earlier batch void: each carries the number
    // it was started with, and a mismatch drops it.
    ++m_nBatch;
    m_pending.clear();
    // Each batch counts its own devices, also one whose first page never came.
    m_nFinished = 0;
    m_nFailed = 0;
    const QMap<QString, DeviceConfigItem> devices = Devices();
    if (m_pProgressWidget) {
        m_pProgressWidget->SetRange(0, devices.size());
        m_pProgressWidget->SetText(KindText(false).arg(QString()));
    }
    if (m_pProgressDlg) {
        m_pProgressDlg->raise();
        m_pProgressDlg->show();
    }
    VBL_PROGRESS("device batch %d: %d devices, kind %d", m_nBatch, int(devices.size()), kind);
    if (devices.isEmpty()) {
        // Nothing will ever report: the dialog goes at once instead of waiting for a close.
        QTimer::singleShot(0, this, [this] {
            if (m_pProgressDlg)
                m_pProgressDlg->OnCloseBtmClicked();
        });
        return;
    }
    // The set is filled before the first device is handled, because an offline device finishes
    // inside the loop below. With two devices and the first offline, the set goes from 2 to 1 and
    // the batch goes on; filled one by one, it would be empty after the first and the batch would
    // end early.
    for (const DeviceConfigItem &device : devices)
        m_pending.insert(device.deviceId);
    const QByteArray token = Utf8(zylToken);
    const int batch = m_nBatch;
    for (const DeviceConfigItem &device : devices) {
        if (!device.isOnline) {
            // Called directly rather than by signal, as this already runs on the object's thread.
            // No request goes out for the device.
            OnSetDevInfoFinished(device.deviceId, kind, false, tr("Device is offline!"), batch);
            continue;
        }
        m_pFluxar->ClearDevPort(Utf8(device.deviceId).constData());
        m_pFluxar->GetDeviceInfo(Utf8(device.deviceId).constData(), token.constData(), 2);
        // A device whose answers never come must not hold the batch open.
        const QString deviceId = device.deviceId;
        // Each device has its own timer, which is not cancelled when the device answers: the check
        // on batch and pending set makes it do nothing then. If it fires first, the device leaves
        // the set as failed and a later answer is not counted.
        QTimer::singleShot(m_timing.noAnswerMs, this, [this, deviceId, kind, batch] {
            if (batch == m_nBatch && m_pending.contains(deviceId))
                OnSetDevInfoFinished(deviceId, kind, false, tr("Don't get P2p port!"), batch);
        });
    }
}

void CDeviceConfigure::OnGetDeviceInfo(const MediaParam &param)
{
    if (!m_pFluxar)
        return;
    const QString deviceId = QString::fromStdString(param.deviceId);
    // Only settings requests belong to a batch; an answer for the web page passes without being
    // looked up in the pending set.
    if (param.type == Fluxar::Media_DeviceInfoForSettings && !m_pending.contains(deviceId))
        return; // an answer for a batch that is over
    const QJsonArray tunnels { QJsonObject { { "dstPort", 80 }, { "type", 0 } },
        QJsonObject { { "dstPort", 37777 }, { "type", 0 } } };
    const QJsonObject entry { { "Sn", deviceId }, { "Type", 1 }, { "Port", param.port },
        { "User", QString::fromStdString(param.user) }, { "Pwd", QString::fromStdString(param.password) },
        { "extP2PInfo", tunnels } };
    const QByteArray json = QJsonDocument(QJsonArray { entry }).toJson(QJsonDocument::Compact);
    const QByteArray zylToken = Utf8(LoginSession::Instance()->GetZylToken());
    m_pFluxar->AddDevices(zylToken.constData(), json.constData());
    // The device's account stays out of the log.
    VBL_PROGRESS("AddDevices device %s, port %d, tunnels to 80 and 37777", param.deviceId.c_str(), param.port);

    // The tunnel is asked for after a delay that depends on whether this process has registered
    // the device before. The id is noted at its first answer, so later requests for it use
    // knownDeviceDelayMs.
    int delayMs = m_timing.knownDeviceDelayMs;
    if (!KnownDeviceList().contains(deviceId)) {
        KnownDeviceList().append(deviceId);
        delayMs = m_timing.newDeviceDelayMs;
    }
    const bool web = param.type == Fluxar::Media_DeviceInfoForWeb;
    // Batch and kind are copied now, because another batch may have started by the time the delay
    // is over.
    const int batch = m_nBatch;
    const int kind = m_nKind;
    QTimer::singleShot(delayMs, this, [this, deviceId, web, batch, kind] {
        if (!m_pFluxar)
            return;
        // Read again instead of captured, so a token refreshed during the delay is the one used.
        const QByteArray token = Utf8(LoginSession::Instance()->GetZylToken());
        if (web) {
            m_pFluxar->GetWebP2pPort(token.constData(), Utf8(deviceId).constData());
        } else if (batch == m_nBatch && m_pending.contains(deviceId)) {
            // The tag comes back in requestKind, from which OnMediaObserverNotify recovers the
            // kind and the batch.
            m_pFluxar->GetNetSdkP2pPort(
                token.constData(), Utf8(deviceId).constData(), kSettingsModule, TunnelTag(batch, kind));
        }
    });
}

// Runs on the library's thread. It touches neither widgets nor counters and passes results on by
// signal; the device login and setting happen here too, which keeps them off the interface.
void CDeviceConfigure::OnMediaObserverNotify(const MediaParam &param)
{
    switch (param.type) {
    case Fluxar::Media_WebTunnel:
        emit sgnWebTunnel(param);
        break;
    case Fluxar::Media_DeviceTunnel: {
        // Tunnels opened for other function modules are reported here as well and are not this
        // object's business.
        if (param.functionModule != kSettingsModule)
            break;
        const int kind = TagKind(param.requestKind);
        // The fallback text: ConfigureDevice can return false without setting an error, for
        // instance when the device is no longer in the table or the kind is neither of the two it
        // handles.
        QString error = tr("UnKnow Msg!");
        const bool ok = param.tunnelResult >= 1 ? ConfigureDevice(param, kind, &error)
                                                : (error = tr("Don't get P2p port!"), false);
        // Sent for success and failure alike, so the device leaves the pending set now instead of
        // waiting for its timer.
        emit sgnSetDevInfoFinished(
            QString::fromStdString(param.deviceId), kind, ok, error, TagBatch(param.requestKind));
        break;
    }
    case Fluxar::Media_DeviceInfoForWeb:
    case Fluxar::Media_DeviceInfoForSettings:
        emit sgnGetDeviceInfo(param);
        break;
    default:
        break;
    }
}

// Logs in through the device's tunnel port, applies the settings of the given kind and logs out. A
// failed login returns before any setting is sent and needs no logout.
bool CDeviceConfigure::ConfigureDevice(const MediaParam &param, int kind, QString *error)
{
    Fluxar::DeviceControl *control = m_pDeviceControl;
    DeviceJob job;
    if (!m_pFluxar || !control || !TakeJob(QString::fromStdString(param.deviceId), &job))
        return false;
    const char *id = param.deviceId.c_str();
    const Fluxar::PortState port = m_pFluxar->GetDevP2pPort(id);
    const int login = control->LoginDevice(
        id, std::uint16_t(port.port), Utf8(job.device.userName).constData(), Utf8(job.device.password).constData());
    if (login < 1) {
        *error = LoginErrorText(login);
        return false;
    }
    bool ok = false;
    // Two steps, and the second runs only if the first succeeded. A device that accepts the NTP
    // settings but refuses the time sync is reported as failed with the second step's error.
    if (kind == DevConfigTime) {
        const DeviceNtpParam &ntp = job.ntp;
        if (!control->SetNTPInfo(
                id, ntp.enable, ntp.address.toLatin1().constData(), ntp.port, ntp.updatePeriod, ntp.tolerance)) {
            *error = tr("Failed to set ntp info, errorcode = %1").arg(control->GetNetSdkLastError());
        } else if (!control->SetRemoteDeviceTimeSync(id, job.timeSync.enable, job.timeSync.updatePeriod)) {
            *error = tr("Failed to set ipc info, errorcode = %1").arg(control->GetNetSdkLastError());
        } else {
            ok = true;
        }
    } else if (kind == DevConfigEncode) {
        if (control->SetEncodeInfo(id, job.encode.compression, job.encode.bitRate))
            ok = true;
        else
            *error = tr("Failed to set encode info, errorcode = %1").arg(control->GetNetSdkLastError());
    }
    // Reached from each branch after a successful login, failures included, so no session is left
    // open. The error code has been read by then, before another library call could replace it.
    control->LoginOut(id);
    return ok;
}

// Turns a login result below 1 into text. Codes without a case, such as 0, -2 and -14 to -17, get
// the general message.
QString CDeviceConfigure::LoginErrorText(int result)
{
    switch (result) {
    case -1:
        return tr("UserName or Password is error!");
    case -3:
        return tr("Login timeout!");
    case -4:
        return tr("Repeat login!");
    case -5:
        return tr("Account lockout!");
    case -6:
        return tr("Account push heilist!");
    case -7:
        return tr("The system is busy and the resources are insufficient!");
    case -8:
        return tr("Child connection failed!");
    case -9:
        return tr("Primary connection failed!");
    case -10:
        return tr("Maximum number of connections exceeded!");
    case -11:
        return tr("Only 3G Protocol is supported!");
    case -12:
        return tr("The device does not insert the U shield or the U shield information is wrong!");
    case -13:
        return tr("The client IP address does not have login permission!");
    case -18:
        return tr("Device account is not initialized, unable to login!");
    case -19:
        return tr("Login restricted!");
    case -20:
        return tr("The device only supports high security level login!");
    case -21:
        return tr("The device password is out of validity!");
    default:
        return tr("UnKnow Msg!");
    }
}

// The one place where a device is counted, reached from the tunnel answer, from StartBatch for an
// offline device and from the no-answer timer; whichever comes first removes the id and the others
// are ignored. With three devices, one of them offline, the counts go to finished 1 and failed 1,
// and after two successes finished is 3, the set is empty and the summary reports one failure.
void CDeviceConfigure::OnSetDevInfoFinished(QString deviceId, int kind, bool ok, QString error, int batch)
{
    // Each device of the running batch counts once; answers of an earlier batch are dropped.
    if (batch != m_nBatch || !m_pending.remove(deviceId))
        return;
    Q_UNUSED(kind);
    ++m_nFinished;
    if (m_pProgressWidget)
        m_pProgressWidget->SetValue(m_nFinished);
    // Needed for the device's name in the failure file. If a new first page has already cleared
    // the table, the lookup below gives an empty name.
    const QMap<QString, DeviceConfigItem> devices = Devices();
    if (!ok)
        ++m_nFailed;
    const QString failed = tr("Failed nums:") + QString::number(m_nFailed);
    if (!ok) {
        if (m_pProgressWidget)
            m_pProgressWidget->SetText(KindText(false).arg(failed));
        // The file is opened at the first failure, so a batch without failures leaves none behind.
        OpenFailLog();
        WriteFailLog(devices.value(deviceId).deviceName, error);
    }
    // The batch ends with the last of its own devices.
    if (!m_pending.isEmpty())
        return;
    if (m_pProgressWidget)
        m_pProgressWidget->SetText(KindText(true).arg(failed));
    Summarise();
}

void CDeviceConfigure::Summarise()
{
    const bool time = m_nKind == DevConfigTime;
    if (m_nFailed == 0) {
        Notices()->AddTextNotification(time ? tr("Success to set devtiming") : tr("Success to set video stream"));
    } else {
        // The failure file lists the devices that failed and why.
        const QString text = time ? tr("Failed to set devtiming, %1") : tr("Failed to set video stream, %1");
        // An open file is the sign that the failures could be written down, so this has to be
        // checked before CloseFailLog clears the pointer.
        if (m_pFailLog)
            Notices()->AddFileNotification(text.arg(m_strFailLogName), m_strFailLogPath);
        else
            Notices()->AddTextNotification(text.arg(tr("Failed to create failed item file")));
    }
    CloseFailLog();
    // The timer holds this dialog and not the member: by the time it fires the user may have
    // closed the dialog, which makes the QPointer null, or a new batch may have put up its own,
    // which must stay open.
    QPointer<QCommonDlg> dialog = m_pProgressDlg;
    QTimer::singleShot(m_timing.closeDelayMs, this, [dialog] {
        if (dialog)
            dialog->OnCloseBtmClicked();
    });
}

// ---- the failure file -----------------------------------------------------------------------

QString CDeviceConfigure::DefaultFailLogFolder()
{
    // Beside the program, wherever the client was started from.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/log");
}

void CDeviceConfigure::OpenFailLog()
{
    // Does nothing while a file is open, so it can be called for every failure. When opening fails
    // the pointer stays null, WriteFailLog skips the entry and the next failure tries again.
    if (m_pFailLog)
        return;
    const QString folder = m_timing.failLogFolder.isEmpty() ? DefaultFailLogFolder() : m_timing.failLogFolder;
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        Notices()->AddTextNotification(tr("Failed to mkdir!"));
        return;
    }
    m_strFailLogPath = folder + QLatin1Char('/') + m_strFailLogName;
    auto *file = new QFile(m_strFailLogPath);
    // Append keeps what a file of the same name already holds.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        delete file;
        return;
    }
    m_pFailLog = file;
}

void CDeviceConfigure::WriteFailLog(const QString &deviceName, const QString &error)
{
    if (!m_pFailLog)
        return;
    QTextStream stream(m_pFailLog);
    // Without a codec the stream writes in the system's locale encoding, which may lack characters
    // of a device name. The text reaches the file when the local stream is destroyed at the end of
    // the method.
    stream.setCodec("UTF-8");
    // The name comes from the page: a line break in it would forge a line of the file.
    stream << "DevName:" << CCommonBasis::OneLineText(deviceName) << "     Error:" << error << "\n";
}

void CDeviceConfigure::CloseFailLog()
{
    if (!m_pFailLog)
        return;
    m_pFailLog->close();
    delete m_pFailLog;
    m_pFailLog = nullptr;
}

// ---- the device's web page ------------------------------------------------------------------

void CDeviceConfigure::OpenDeviceWeb(const QString &deviceId, const QString &zylToken)
{
    if (!m_pFluxar)
        return;
    // Starts the web chain, which belongs to no batch and has no timer: OnGetDeviceInfo registers
    // the device and asks for the web port after its delay, and OnWebTunnel then opens the page or
    // reports the failure.
    m_pFluxar->ClearDevWebPort(Utf8(deviceId).constData());
    m_pFluxar->GetDeviceInfo(Utf8(deviceId).constData(), Utf8(zylToken).constData(), 1);
}

void CDeviceConfigure::OnWebTunnel(const MediaParam &param)
{
    // Zero and negative results both mean that there is no tunnel; the page is then told state 0.
    if (param.tunnelResult > 0) {
        OpenDeviceWebPage(param);
        return;
    }
    if (!m_pFluxar)
        return;
    m_reply.Notify(QStringLiteral("WebP2pState"), QJsonObject { { "state", 0 } });
    Notices()->AddTextNotification(
        tr("Failed to open device configuration page,please try again,especially first try"));
}

void CDeviceConfigure::OpenDeviceWebPage(const MediaParam &param)
{
    if (!m_pFluxar)
        return;
    // The port is the local end of the tunnel, so the browser is sent to this computer and the
    // library carries the traffic to the device.
    const Fluxar::PortState port = m_pFluxar->GetDevWebP2pPort(param.deviceId.c_str());
    // The page hears that the device's page is open only once a browser took it: a desktop with
    // none (or none that takes the address) is told so, as the Help Centre tells of its manual.
    const bool opened = QDesktopServices::openUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port.port)));
    m_reply.Notify(QStringLiteral("WebP2pState"), QJsonObject { { "state", opened ? 1 : 0 } });
    if (!opened) {
        VBL_PROGRESS("no browser took the device's page of %s", param.deviceId.c_str());
        Notices()->AddTextNotification(tr("Failed to open device configuration page in the browser!"));
    }
}

QStringList CDeviceConfigure::KnownDevices() { return KnownDeviceList(); }

void CDeviceConfigure::ClearKnownDevices() { KnownDeviceList().clear(); }

// Despite its name this forgets the known devices, so their next request waits newDeviceDelayMs
// again. The failure file and the failure count are not touched.
void CDeviceConfigure::ClearFailList() { ClearKnownDevices(); }

// ---- page calls -----------------------------------------------------------------------------

void CDeviceConfigure::RegisterPageCalls(PageRouter &router, ModuleSlot<CDeviceConfigure> &slot, PageHost &host)
{
    // The handlers keep references to the slot and the host, so both must outlive the router's
    // entries. The module itself is fetched from the slot at each call.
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
    // Kind 0 carries time settings and kind 1 encoding settings. The same number goes on to
    // StartBatch and is compared there and in ConfigureDevice with the DevConfig values, so the
    // two must agree.
    const bool ntp = kind == 0;
    const int page = PageCall::IntOf(params, "curIndex");
    const int pages = PageCall::IntOf(params, "total");
    if (page < 1 || pages < 1) {
        VBL_PROGRESS("device batch page without its number (%d of %d): not taken", page, pages);
        return;
    }
    // Pages count from 1. With a total of 3, page 1 empties the table and names the failure file,
    // page 2 only adds devices, and page 3 adds its own and starts the batch; with a total of 1,
    // the single page does all of it.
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

    const QJsonValue devArray = params.value(QStringLiteral("devArray"));
    if (!devArray.isUndefined() && !devArray.isArray())
        VBL_PROGRESS("device batch page %d of %d: devArray is no list, no device taken", page, pages);
    // A missing or wrongly typed list turns into an empty array, so the loop is skipped, but a
    // last page still starts the batch with the devices of the earlier pages.
    for (const QJsonValue &item : devArray.toArray()) {
        const QJsonObject device = item.toObject();
        DeviceConfigItem entry;
        entry.deviceId = PageCall::TextOf(device, "deviceId");
        if (entry.deviceId.isEmpty())
            continue; // a device without a serial cannot be reached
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

    if (page > pages)
        VBL_PROGRESS("device batch page %d beyond the last page %d: nothing started", page, pages);
    // Also stops a page beyond the total, whose devices have been stored by then.
    if (page != pages)
        return;
    const QString title = ntp ? tr("Set DevTiming") : tr("Set video stream");
    // The dialog comes first, because StartBatch sets the range and text on the widget created
    // here and then shows the dialog.
    ShowProgressDlg(host.HostWindow(), title);
    StartBatch(host.CloudToken(), kind);
}
