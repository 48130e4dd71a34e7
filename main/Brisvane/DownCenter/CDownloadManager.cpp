/*
 * Carries a request from the waiting table to the media library and back: AddTask stores it,
 * MakeUniqueFileName settles its name, StartTask hands it over with fresh counters, and the
 * library's callbacks then feed those counters and the status signal. Callbacks and the watchdog
 * only report an end; the place stays taken until DestroyTask frees the object, and the request
 * stays until RemoveTask. Starting, stopping and destroying copy the pointers out under the mutex
 * and call the library after unlocking, because a callback may need the same non-recursive mutex.
 */
#include "DownCenter/CDownloadManager.h"

#include "CommonModule/SafePath.h"
#include "DownCenter/DownloadUnits.h"
#include "Fluxar/IFluxar.h"
#include "platform/DiskSpace.h"
#include "vbl/DMutex.h"
#include "vbl/DMutexGuard.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <limits>

namespace {

const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";
// Models that cannot download by file even when they say so.
const char *const kNoFileModels[] = { "Quor-NVR6204TK", "Quor-NVR6208TK" };

// The text names no zone, so it is read as local time. Text that does not fit the format gives -1,
// which keeps a missing time apart from the start of the epoch.
int EpochOf(const std::string &text)
{
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), kTimeFormat);
    return time.isValid() ? int(time.toSecsSinceEpoch()) : -1;
}

// Compares a with the room left above b, so the test itself cannot overflow. With a maximum of
// 255, 250 + 10 would test 250 > 245 and give 255 instead of wrapping to 4.
quint64 SaturatingAdd(quint64 a, quint64 b)
{
    return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
}

} // namespace

CDownloadManager *CDownloadManager::GetInstance()
{
    static QAtomicPointer<CDownloadManager> instance;
    static vbl::DMutex mutex;
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object, and later calls skip the mutex.
    if (CDownloadManager *engine = instance.loadAcquire())
        return engine;
    vbl::DMutexGuard guard(mutex);
    // Looks again under the mutex, as another thread may have made the engine while this one
    // waited for it.
    if (!instance.loadRelaxed())
        instance.storeRelease(new CDownloadManager);
    return instance.loadRelaxed();
}

// The folder is made absolute here, so a later change of the working directory does not move the
// downloads. Its trailing slash lets TargetPath append a name directly.
CDownloadManager::CDownloadManager(QObject *parent)
    : QObject(parent)
    , m_strDownloadFolder(QDir::currentPath() + QStringLiteral("/Download/"))
    , m_pWatchdogTimer(new QTimer(this))
{
    // A queued connection can carry the parameter only once its type is registered.
    DownloadNotifyParam::RegisterMetaType();
    QDir().mkpath(m_strDownloadFolder);
    m_pWatchdogTimer->setInterval(kWatchdogMs);
    connect(m_pWatchdogTimer, &QTimer::timeout, this, &CDownloadManager::OnTimerOut);
}

CDownloadManager::~CDownloadManager()
{
    m_pWatchdogTimer->stop();
    ReleaseMediaLibrary();
}

void CDownloadManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library)
        return;
    QMutexLocker lock(&m_mutex);
    m_pMediaLibrary = library;
}

void CDownloadManager::ReleaseMediaLibrary()
{
    // The downloads go first, since StopAllTasks needs the library pointer to free their objects.
    StopAllTasks();
    Fluxar::IFluxar *library = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        library = m_pMediaLibrary;
        // With the pointer cleared, a second call, such as the destructor's, does not reach the
        // library again, and StartTask returns NoDownloadObject.
        m_pMediaLibrary = nullptr;
    }
    if (library)
        library->UnitDownload();
}

// A lower limit stops nothing that already runs; it only holds back new starts, and 0 holds back
// all of them.
void CDownloadManager::SetMaxRunning(int count)
{
    QMutexLocker lock(&m_mutex);
    m_nMaxRunning = count;
}

void CDownloadManager::SetWatchdogInterval(int ms)
{
    // An interval of 0 would make the timer fire on every pass of the event loop, so it is ignored
    // like a negative one.
    if (ms > 0)
        m_pWatchdogTimer->setInterval(ms);
}

void CDownloadManager::AddTask(int index, const DownloadInfo &info)
{
    QMutexLocker lock(&m_mutex);
    // A second request under the same index replaces the first.
    m_mapTasks.insert(index, info);
}

void CDownloadManager::MakeUniqueFileName(int index)
{
    QMutexLocker lock(&m_mutex);
    auto task = m_mapTasks.find(index);
    if (task == m_mapTasks.end())
        return;
    // The last four characters are cut as the extension, so names are expected to end like ".mp4".
    // The comparison cuts four from the other names too, so x.avi also blocks x.mp4.
    const QString base = task->fileName.left(task->fileName.size() - 4);
    // -1 means the name is free, 0 that the plain name is taken, and n that "(n)" is the highest
    // number found.
    int highest = -1;
    const auto compare = [&base, &highest](const QString &name) {
        const QString stem = name.left(name.size() - 4);
        if (stem == base) {
            highest = qMax(highest, 0);
        } else if (stem.startsWith(base + QLatin1Char('('))) {
            // Searching from the end of the base keeps brackets inside the base from being read as
            // the number. For base "x", "x(12)" gives 12, while "x(a)" and the unclosed "x(3"
            // count for nothing.
            const int open = stem.indexOf(QLatin1Char('('), base.size());
            const int close = stem.indexOf(QLatin1Char(')'), base.size());
            bool read = false;
            const int number = stem.mid(open + 1, close - open - 1).toInt(&read);
            if (read && close > open)
                highest = qMax(highest, number);
        }
    };
    // The folder's entries and the requests queued before this one, even while the folder is
    // still empty: two requests for x.mp4 become x.mp4 and x(1).mp4.
    const QStringList entries = QDir(m_strDownloadFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        compare(entry);
    // The map runs in ascending index order, so the loop ends before the request's own entry,
    // which would otherwise clash with itself.
    for (auto it = m_mapTasks.cbegin(); it != m_mapTasks.cend() && it.key() < index; ++it)
        compare(it->fileName);
    // Gaps are not filled: with x.mp4 and x(3).mp4 present, the new name is x(4).mp4.
    if (highest != -1)
        task->fileName = base + QStringLiteral("(%1).mp4").arg(highest + 1);
}

DownloadInfo CDownloadManager::GetTaskInfo(int index) const
{
    QMutexLocker lock(&m_mutex);
    // An unknown index gives a default-constructed request, not an error.
    return m_mapTasks.value(index);
}

// Adds the full size of every stored request to the new one; bytes already written are not taken
// off, so the need is rather over-estimated. With 3 GB and 4 GB stored, a new 2 GB request needs
// more than 9 GB free. Ask before AddTask, or the request counts twice.
bool CDownloadManager::HasEnoughDiskSpace(const DownloadInfo &info) const
{
    const qint64 free = platform::VolumeFreeBytes(m_strDownloadFolder);
    quint64 need = info.record.size;
    {
        QMutexLocker lock(&m_mutex);
        for (const DownloadInfo &task : m_mapTasks)
            need = SaturatingAdd(need, task.record.size);
    }
    // A negative figure is turned down before the cast, which would make it a huge unsigned
    // number.
    return free >= 0 && need < quint64(free);
}

// A request by time comes first, then recordSource 1 means by file, and only then do the device's
// ability and the model list decide. accessSource 3 overrides them all: recordSource 1 alone gives
// 0, but together with accessSource 3 it gives 1.
int CDownloadManager::ModeOf(const DownloadInfo &info)
{
    int mode = 1;
    if (info.downloadByTime == 1) {
        mode = 1;
    } else if (info.recordSource == 1) {
        mode = 0;
    } else {
        bool byFile = info.deviceAbility.contains(QLatin1String("PlaybackByFilename"));
        for (const char *model : kNoFileModels)
            byFile = byFile && !info.deviceModel.contains(QLatin1String(model));
        mode = byFile ? 0 : 1;
    }
    return info.accessSource == 3 ? 1 : mode;
}

qint64 CDownloadManager::SizeOf(const DownloadInfo &info)
{
    // A size past the signed range is no size the library takes.
    return info.record.size > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(info.record.size);
}

QString CDownloadManager::TargetPath(const QString &fileName) const
{
    if (fileName.isEmpty())
        return QString();
    const QString path = QDir::cleanPath(m_strDownloadFolder + fileName);
    const QFileInfo target(path);
    // The parent folder must be the download folder itself, so "a/b.mp4" is refused although it
    // lies inside. A symbolic link is refused because writing to it would change a file elsewhere.
    if (!SafePath::IsInside(m_strDownloadFolder, path)
        || QDir::cleanPath(target.absolutePath()) != QDir::cleanPath(m_strDownloadFolder) || target.isSymLink())
        return QString();
    return path;
}

// The tables stay as they are until the library has given a download object, so the earlier
// returns have nothing to undo.
int CDownloadManager::StartTask(int index)
{
    Fluxar::IFluxar *library = nullptr;
    DownloadInfo info;
    {
        QMutexLocker lock(&m_mutex);
        // A stopped download still counts here until DestroyTask takes it out of the table.
        if (m_mapRunning.size() >= m_nMaxRunning)
            return TooManyRunning;
        QDir().mkpath(m_strDownloadFolder);
        if (!m_mapTasks.contains(index))
            return NoRequest;
        info = m_mapTasks.value(index);
        library = m_pMediaLibrary;
    }
    const QString path = TargetPath(info.fileName);
    if (path.isEmpty()) {
        VBL_WARNING("download %d: the file name leads out of the download folder", index);
        return OutsideFolder;
    }

    Fluxar::DownloadTask task;
    task.mode = ModeOf(info);
    task.recordSource = info.recordSource;
    task.index = index;
    task.size = SizeOf(info);
    task.channel = info.record.channel;
    task.token = info.token.toStdString();
    // The path is encoded the way the file system expects, which may differ from the UTF-8 of the
    // other texts.
    task.path = QFile::encodeName(path).toStdString();
    task.deviceId = info.deviceId.toStdString();
    task.recordText = info.record.text;
    task.recordLastText = info.record.lastText;
    task.begin = EpochOf(info.record.beginTime);
    task.end = EpochOf(info.record.endTime);

    Fluxar::Download *download = library ? library->CreateDownloadObj(this) : nullptr;
    if (!download)
        return NoDownloadObject;
    download->AddDownloadObserver(this);
    {
        // The counters are there before the library's first report can arrive.
        QMutexLocker lock(&m_mutex);
        m_mapRunning.insert(index, download);
        // Starting from 0 keeps the bytes and idle passes of an earlier run of this index out of
        // the new one.
        m_mapSpeedSample.insert(index, 0);
        m_mapReceived.insert(index, 0);
        m_mapWatchdogSample.insert(index, 0);
        m_mapIdlePasses.insert(index, 0);
    }
    if (download->StartDownload(task) != 0) {
        {
            // Taken out of the table before it is destroyed, so a callback no longer finds the
            // object. The request stays and can be started again.
            QMutexLocker lock(&m_mutex);
            m_mapRunning.remove(index);
        }
        library->DestroyDownloadObj(download);
        return LibraryRefused;
    }
    // One timer serves all downloads; restarting it for each new one would keep putting off the
    // next stall check.
    if (!m_pWatchdogTimer->isActive())
        m_pWatchdogTimer->start();
    QMutexLocker lock(&m_mutex);
    // info is only a copy, so the start time has to go into the table's own entry.
    auto request = m_mapTasks.find(index);
    if (request != m_mapTasks.end())
        request->startTime = uint(QDateTime::currentSecsSinceEpoch());
    return Started;
}

int CDownloadManager::StopTask(int index)
{
    Fluxar::Download *download = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        download = m_mapRunning.value(index);
        // value() gives null for an unknown index as well, so contains() decides whether the task
        // is running.
        if (!m_mapRunning.contains(index))
            return -1;
    }
    // The object stays in the table until DestroyTask: only the GUI thread frees it.
    if (download)
        download->StopDownload();
    return 0;
}

// Frees the download but keeps its request and counters, so ReceivedBytes still answers
// afterwards.
void CDownloadManager::DestroyTask(int index)
{
    Fluxar::Download *download = nullptr;
    Fluxar::IFluxar *library = nullptr;
    bool idle = false;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_mapRunning.contains(index))
            return;
        download = m_mapRunning.take(index);
        library = m_pMediaLibrary;
        idle = m_mapRunning.isEmpty();
    }
    if (library && download)
        library->DestroyDownloadObj(download);
    if (idle)
        m_pWatchdogTimer->stop();
}

void CDownloadManager::StopAllTasks()
{
    QMap<int, Fluxar::Download *> running;
    Fluxar::IFluxar *library = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        // The swap empties the shared table in one step; onDataReceived and onDownloadState then
        // ignore whatever the stopping downloads still send.
        running.swap(m_mapRunning);
        library = m_pMediaLibrary;
    }
    for (Fluxar::Download *download : qAsConst(running)) {
        if (!download)
            continue;
        download->StopDownload();
        if (library)
            library->DestroyDownloadObj(download);
    }
    m_pWatchdogTimer->stop();
}

int CDownloadManager::RemoveTask(int index)
{
    QMutexLocker lock(&m_mutex);
    if (!m_mapTasks.contains(index))
        return -1;
    m_mapTasks.remove(index);
    return 0;
}

// Takes the name from the stored request, so it has to run before RemoveTask. The name passes
// TargetPath again: one that leads out of the folder deletes nothing, and neither does a
// directory.
void CDownloadManager::DeleteTaskFile(int index)
{
    QString fileName;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_mapTasks.contains(index))
            return;
        fileName = m_mapTasks.value(index).fileName;
    }
    const QString path = TargetPath(fileName);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

void CDownloadManager::GetProgress(int index, float &percentage, QString &speed)
{
    qint64 delta = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Both outputs keep the caller's values when the task is not running.
        if (!m_mapRunning.value(index))
            return;
        const qint64 total = SizeOf(m_mapTasks.value(index));
        const qint64 received = m_mapReceived.value(index);
        percentage = 0;
        // 50 of 200 bytes gives 25. A full count shows 99.9, since the end is told by the finished
        // status and not by the bytes; an unknown total leaves 0.
        if (total > 0) {
            percentage = float(double(received) * 100 / double(total));
            if (percentage >= 100)
                percentage = 99.9f;
            else if (percentage < 0)
                percentage = 0;
        }
        // The difference is taken since the previous call: 5000 and then 8000 bytes gives 3000.
        // The stored sample also serves OnTimerOut, which calls a download stalled after its first
        // byte only once this sample equals the received count.
        delta = received - m_mapSpeedSample.value(index);
        m_mapSpeedSample.insert(index, received);
    }
    speed = DownloadUnits::SpeedText(delta);
}

bool CDownloadManager::CanStartMore() const
{
    QMutexLocker lock(&m_mutex);
    return m_mapRunning.size() < m_nMaxRunning;
}

QList<int> CDownloadManager::RunningIndices() const
{
    QMutexLocker lock(&m_mutex);
    return m_mapRunning.keys();
}

int CDownloadManager::RunningCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_mapRunning.size();
}

int CDownloadManager::TaskCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_mapTasks.size();
}

qint64 CDownloadManager::ReceivedBytes(int index) const
{
    QMutexLocker lock(&m_mutex);
    return m_mapReceived.value(index);
}

// The callers here use state 0 with result 0 for started, 3 with 0 for finished, 0 with -1 for
// failed and 3 with -1 for stalled. Call it without the mutex, as a directly connected slot may
// call back into the engine.
void CDownloadManager::Report(int index, int state, int result)
{
    DownloadNotifyParam param;
    param.state = state;
    param.result = result;
    param.index = index;
    param.extra = -1;
    emit NotifyDownloadStatus(param);
}

void CDownloadManager::onDataReceived(int index, int length)
{
    QMutexLocker lock(&m_mutex);
    if (!m_mapRunning.contains(index) || !m_mapReceived.contains(index))
        return;
    m_mapReceived[index] += length;
}

// The code is a number sent as text, and its meaning depends on type: 5 is the end for type 0 but
// a failure for type 1.
void CDownloadManager::onDownloadState(int index, const char *code, int type)
{
    QMutexLocker lock(&m_mutex);
    if (!m_mapRunning.contains(index))
        return;
    VBL_PROGRESS("get index[%d],code[%s],type[%d]", index, code ? code : "", type);
    bool read = false;
    // A null code becomes empty text, which toInt refuses, so it is reported as a failure like any
    // other unreadable code.
    const int value = QByteArray(code ? code : "").trimmed().toInt(&read);
    if (!read) {
        lock.unlock();
        Report(index, 0, -1);
        return;
    }
    enum Action
    {
        None,
        Start,
        Finished,
        Failed
    };
    // Decided under the lock, reported after it. Under type 0 any unlisted value is a failure;
    // under type 1 it stays None and nothing is reported, as with an unknown type.
    Action action = None;
    if (type == 0) {
        if (value == 2) {
            VBL_PROGRESS("download ready");
        } else if (value == 4) {
            VBL_PROGRESS("start to download");
            action = Start;
        } else if (value == 5) {
            VBL_PROGRESS("download finished!");
            action = Finished;
        } else {
            VBL_PROGRESS("download rtsp connection closed");
            action = Failed;
        }
    } else if (type == 1) {
        if (value == 1) {
            VBL_PROGRESS("start to download");
            action = Start;
        } else if (value == 2) {
            VBL_PROGRESS("download finished!");
            action = Finished;
        } else if (value == 0 || value == 4 || value == 5 || value == 7 || value == 11) {
            VBL_PROGRESS("download connection failed or stop");
            action = Failed;
        }
    } else if (type == 99) {
        if (value == -1000)
            VBL_FAILURE("rest timeout");
        else
            VBL_FAILURE("rest errcode[%d]", value);
        action = Failed;
    }
    if (action == Start) {
        // Still under the lock, so DestroyTask cannot take the object out of the table and free it
        // in between.
        if (Fluxar::Download *download = m_mapRunning.value(index))
            download->SetDownloading(true);
    }
    lock.unlock();
    if (action == Start)
        Report(index, 0, 0);
    else if (action == Finished)
        Report(index, 3, 0);
    else if (action == Failed)
        Report(index, 0, -1);
}

// Passes the library's notice on without looking at the running table, so a receiver may get an
// index that has already gone.
void CDownloadManager::OnDownloadNotify(const Fluxar::DownloadNotify &notify)
{
    DownloadNotifyParam param;
    param.state = notify.state;
    param.result = notify.result;
    param.index = notify.index;
    param.extra = notify.extra;
    emit NotifyDownloadStatus(param);
}

void CDownloadManager::OnTimerOut()
{
    QList<int> stalled;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_mapRunning.cbegin(); it != m_mapRunning.cend(); ++it) {
            const int index = it.key();
            if (!m_mapReceived.contains(index) || !m_mapWatchdogSample.contains(index)
                || !m_mapSpeedSample.contains(index) || !m_mapTasks.contains(index))
                break;
            const qint64 r = m_mapReceived.value(index);
            const qint64 w = m_mapWatchdogSample.value(index);
            const qint64 s = m_mapSpeedSample.value(index);
            // Stalled means no growth since the last pass: 5000 bytes stored then, 5000 now, and
            // 5000 in the speed sample. While the count is 0 the idle passes decide instead, and
            // the second one reports the task, 15 to 30 s after its start at the default interval.
            if (r == w && w == s && r != 0) {
                VBL_PROGRESS("15 Second no Data failed index[%d]", index);
                stalled << index;
            } else if (r == 0 && ++m_mapIdlePasses[index] >= 2) {
                // A download that never receives its first byte would hold its place for ever.
                VBL_PROGRESS("no data since the start, failed index[%d]", index);
                stalled << index;
            } else {
                m_mapWatchdogSample.insert(index, r);
            }
        }
    }
    // Reported after unlocking, because a slot may call StopTask or DestroyTask, which lock the
    // mutex. The task is not removed here, so it is reported again on each pass until it is
    // destroyed or receives data.
    for (const int index : qAsConst(stalled))
        Report(index, 3, -1);
}
