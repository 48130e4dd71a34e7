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
#include <sys/utsname.h>
#endif

namespace platform {

bool QueryNearestMonitor(MonitorSizes &sizes)
{
#ifdef Q_OS_WIN
    HMONITOR monitor = MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXW info;
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return false;
    DEVMODEW mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        return false;
    sizes.logicalWidth = info.rcMonitor.right - info.rcMonitor.left;
    sizes.logicalHeight = info.rcMonitor.bottom - info.rcMonitor.top;
    sizes.physicalWidth = int(mode.dmPelsWidth);
    sizes.physicalHeight = int(mode.dmPelsHeight);
    return sizes.logicalWidth > 0;
#else
    const QByteArray env = qgetenv("NIMBREL_SCREEN_SIZE");
    const QList<QByteArray> parts = env.split('x');
    if (env.isEmpty() || parts.size() != 2)
        return false;
    sizes.physicalWidth = parts[0].toInt();
    sizes.physicalHeight = parts[1].toInt();
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    const double factor = ok && scale > 0 ? scale : 1.0;
    sizes.logicalWidth = int(sizes.physicalWidth / factor);
    sizes.logicalHeight = int(sizes.physicalHeight / factor);
    return sizes.logicalWidth > 0;
#endif
}

bool IsLargeScreen(const MonitorSizes &sizes)
{
    if (sizes.logicalWidth <= 0 || sizes.logicalHeight <= 0)
        return false;
    const double scale = double(sizes.physicalWidth) / double(sizes.logicalWidth);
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
    if (!fn)
        return false;
    SYSTEM_INFO info;
    fn(&info);
    const WORD arch = info.wProcessorArchitecture;
    return arch == 9 || arch == 6 || arch == 7; // AMD64, IA64, Alpha64
#else
    struct utsname info;
    if (uname(&info) != 0)
        return sizeof(void *) == 8;
    const QByteArray machine(info.machine);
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
    return is64BitOs ? QStringLiteral("C:\\Windows\\SysWOW64\\cryptsp.dll")
                     : QStringLiteral("C:\\Windows\\System32\\cryptsp.dll");
}

void PreloadCryptoProvider(bool is64BitOs)
{
#ifdef Q_OS_WIN
    const QString path = CryptoProviderPath(is64BitOs);
    LoadLibraryExW(reinterpret_cast<const wchar_t *>(path.utf16()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
    Q_UNUSED(is64BitOs)
#endif
}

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

} // namespace platform
