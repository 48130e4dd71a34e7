/*
 * Answers the client's questions to the operating system and keeps its per-user values, with the
 * Windows or the Linux branch chosen at compile time. The state kept between calls is the
 * termination pipe on Linux: CatchTerminationSignals creates it, the signal handler writes to it,
 * and the notifier set up by WatchTerminationSignals empties it in the event loop.
 */
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopedPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_WIN
// The X11 query is in MonitorQuery.cpp.
bool QueryNearestMonitor(MonitorSizes &sizes)
{
    HMONITOR monitor = MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXW info;
    // The size tells Windows that this is the extended structure, whose szDevice names the display
    // asked about below.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return false;
    DEVMODEW mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        return false;
    // Windows scales this rectangle for a process that is not DPI aware, while the display mode
    // keeps real pixels. Once SetProcessDpiAware has run, the ratio between them can no longer
    // show the scale.
    sizes.logicalWidth = info.rcMonitor.right - info.rcMonitor.left;
    sizes.logicalHeight = info.rcMonitor.bottom - info.rcMonitor.top;
    sizes.physicalWidth = int(mode.dmPelsWidth);
    sizes.physicalHeight = int(mode.dmPelsHeight);
    return sizes.logicalWidth > 0;
}

void ReleaseMonitorQuery() { }
#endif

bool IsLargeScreen(const MonitorSizes &sizes)
{
    // Also keeps the division below from a zero width.
    if (sizes.logicalWidth <= 0 || sizes.logicalHeight <= 0)
        return false;
    const double scale = double(sizes.physicalWidth) / double(sizes.logicalWidth);
    // A 1920 x 1080 screen with a logical width of 1280 has scale 1.5 and needs 1920 x 1200: the
    // width passes, the height does not, so the answer is false.
    return !(sizes.physicalWidth < scale * 1280.0 || sizes.physicalHeight < scale * 800.0);
}

void SetProcessDpiAware()
{
#ifdef Q_OS_WIN
    // Looked up at run time: the client still starts on systems without the switch.
    if (HMODULE user32 = LoadLibraryW(L"user32.dll")) {
        typedef BOOL(WINAPI * SetProcessDPIAwareFn)();
        if (auto fn = reinterpret_cast<SetProcessDPIAwareFn>(GetProcAddress(user32, "SetProcessDPIAware")))
            fn();
        FreeLibrary(user32);
    }
#endif
}

bool Is64BitOperatingSystem()
{
#ifdef Q_OS_WIN
    typedef void(WINAPI * GetNativeSystemInfoFn)(LPSYSTEM_INFO);
    auto fn = reinterpret_cast<GetNativeSystemInfoFn>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetNativeSystemInfo"));
    // A system without this function is taken as 32-bit.
    if (!fn)
        return false;
    SYSTEM_INFO info;
    fn(&info);
    const WORD arch = info.wProcessorArchitecture;
    return arch == 9 || arch == 6 || arch == 7; // AMD64, IA64, Alpha64
#else
    struct utsname info;
    // When uname fails, the pointer size of this program decides.
    if (uname(&info) != 0)
        return sizeof(void *) == 8;
    const QByteArray machine(info.machine);
    // Matches names such as "x86_64" and "aarch64"; "s390x" is 64-bit without saying so in digits.
    return machine.contains("64") || machine == "s390x";
#endif
}

int WindowsVersionCode()
{
#ifdef Q_OS_WIN
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const int code = int(QSysInfo::windowsVersion());
    QT_WARNING_POP
    return code;
#else
    return 0;
#endif
}

QString CryptoProviderPath(bool is64BitOs)
{
    // On 64-bit Windows the 32-bit system libraries are in SysWOW64, and System32 holds the 64-bit
    // ones.
    return is64BitOs ? QStringLiteral("C:\\Windows\\SysWOW64\\cryptsp.dll")
                     : QStringLiteral("C:\\Windows\\System32\\cryptsp.dll");
}

void PreloadCryptoProvider(bool is64BitOs)
{
#ifdef Q_OS_WIN
    const QString path = CryptoProviderPath(is64BitOs);
    // The handle is not kept or freed, so the library stays loaded until the process ends; a
    // failed load is ignored.
    LoadLibraryExW(reinterpret_cast<const wchar_t *>(path.utf16()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
    Q_UNUSED(is64BitOs)
#endif
}

// The caller owns the returned store. On Linux the program "Nimbrel" gets "Nimbrel/Nimbrel.ini" in
// the configuration folder.
static QSettings *UserStore(const QString &program)
{
#ifdef Q_OS_WIN
    return new QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + program, QSettings::NativeFormat);
#else
    // The path is worked out on every call: QSettings' own user scope fixes it once per process.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return new QSettings(QStringLiteral("%1/%2/%2.ini").arg(folder, program), QSettings::IniFormat);
#endif
}

QVariant ReadUserValue(const QString &program, const QString &name)
{
    // An empty name would point at the Software key itself, which all programs share.
    if (program.isEmpty())
        return QVariant();
    QScopedPointer<QSettings> store(UserStore(program));
    return store->value(name);
}

void WriteUserValue(const QString &program, const QString &name, const QVariant &value)
{
    if (program.isEmpty())
        return;
    QScopedPointer<QSettings> store(UserStore(program));
    store->setValue(name, value);
    store->sync();
}

bool IsGetObjectMessage(const QByteArray &eventType, void *message)
{
#ifdef Q_OS_WIN
    // The pointer may be read as a MSG only for these two event types.
    if (!message || (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG"))
        return false;
    return static_cast<MSG *>(message)->message == 0x003D; // WM_GETOBJECT
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    return false;
#endif
}

QString LogFileName(const QTime &time)
{
    // 9:05:07 gives "log/09-05-07"; without a date in it, the same second on another day gives the
    // same name.
    return QString::asprintf("log/%02d-%02d-%02d", time.hour(), time.minute(), time.second());
}

QString WebCacheRoot()
{
    QString owner = QCoreApplication::organizationName();
    if (owner.isEmpty())
        owner = QCoreApplication::applicationName();
    if (owner.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    // The web engine keeps its cache in "%LOCALAPPDATA%/<organisation>/<application>/cache".
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // ... and in "$XDG_CACHE_HOME/<organisation>/<application>" here.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#endif
    if (base.isEmpty())
        return QString();
    return QDir::cleanPath(base + QLatin1Char('/') + owner);
}

#ifndef Q_OS_WIN
namespace {
// Written by the signal handler, read in the event loop: the only safe way out of a handler.
int g_terminationPipe[2] = { -1, -1 };

// Runs in the middle of whatever the signal interrupted, so it makes just one call that is allowed
// there, write.
void OnTerminationSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_terminationPipe[1], &byte, 1);
    (void)written; // a full pipe already holds a request
}
} // namespace
#endif

void CatchTerminationSignals()
{
#ifndef Q_OS_WIN
    // A second call changes nothing. Both pipe ends are non-blocking: the handler must not wait on
    // a full pipe, and the reading loop must end on an empty one. If no pipe can be made, no
    // handler is installed and the signals keep their earlier effect.
    if (g_terminationPipe[0] >= 0 || ::pipe2(g_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted carry on after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#endif
}

void WatchTerminationSignals(QObject *context, std::function<void()> onSignal)
{
#ifdef Q_OS_WIN
    Q_UNUSED(context)
    Q_UNUSED(onSignal)
#else
    CatchTerminationSignals();
    if (g_terminationPipe[0] < 0)
        return;
    // A request caught earlier is still in the pipe and comes through at once.
    auto *notifier = new QSocketNotifier(g_terminationPipe[0], QSocketNotifier::Read, context);
    // The notifier is a child of the context, so watching ends when the context is destroyed.
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal] {
        char bytes[16];
        // Empties the pipe, or the notifier would fire again at once. Requests that pile up before
        // the loop gets here are answered together: three waiting bytes lead to one onSignal.
        while (::read(g_terminationPipe[0], bytes, sizeof bytes) > 0) { }
        onSignal();
    });
#endif
}

} // namespace platform
