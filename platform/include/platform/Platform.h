#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

class QObject;

// What the client needs of the operating system. The client targets Windows; the Linux
// implementation is what builds and runs here. Nothing outside this layer includes a
// system header of its own.
namespace platform {

// Sizes of the monitor nearest to the desktop (on X11: the monitor under the pointer): logical
// (as the window system lays out windows) and physical (pixels of the display mode).
struct MonitorSizes
{
    int logicalWidth = 0;
    int logicalHeight = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
};

// Asks the window system before any application object exists; false when nothing answers.
// On Linux the X server is asked (RandR monitors, the desktop's "Xft.dpi" as the scale); without
// one (no DISPLAY) the client keeps Qt's own scaling.
// The connection of the latest query stays open until ReleaseMonitorQuery: an X server whose
// last client leaves resets itself, and a connection made during the reset is dropped or never
// answered. Start-up lets it go once the application's own connection is up, so that a server
// with no other client (a bare session, a kiosk) never resets under the starting program.
bool QueryNearestMonitor(MonitorSizes &sizes);
void ReleaseMonitorQuery();

// The DPI decision: true when the physical screen is at least 1280 x 800 times its scale
// factor (physical width over logical width).
bool IsLargeScreen(const MonitorSizes &sizes);

// Declares the process DPI aware where the system has such a switch (nothing to do on Linux).
void SetProcessDpiAware();

// Whether the operating system is 64-bit (a 32-bit client then runs under WOW64).
bool Is64BitOperatingSystem();

// The Windows version as Qt numbers it (QSysInfo::WinVersion: 192 for Windows 10 and later,
// 144 for Windows 7, ...); 0 ("no Windows version") on any other system.
int WindowsVersionCode();

// The system cryptography provider a 32-bit client loads on a system of that bitness.
QString CryptoProviderPath(bool is64BitOs);

// Loads the system's cryptography provider ahead of time (nothing to do on Linux).
void PreloadCryptoProvider(bool is64BitOs);

// Per-user, per-program value store: the registry under HKEY_CURRENT_USER\Software\<program>
// on Windows, the settings file "<program>/<program>.ini" in the user's configuration folder
// on Linux. A missing value reads as an invalid QVariant.
QVariant ReadUserValue(const QString &program, const QString &name);
void WriteUserValue(const QString &program, const QString &name, const QVariant &value);

// Whether a native event is a request for the window's accessibility object (WM_GETOBJECT
// on Windows); Linux has no such message.
bool IsGetObjectMessage(const QByteArray &eventType, void *message);

// The log file name for a local time: "log/hh-mm-ss" relative to the program folder.
QString LogFileName(const QTime &time);

// The folder of this program under the user's cache folder, where the web engine keeps its
// cache ("<cache>/<organisation>", the application name when no organisation is set); empty
// while neither name is set.
QString WebCacheRoot();

// Requests to end the process (SIGTERM, SIGINT or SIGHUP on Linux) are caught from now on and held
// instead of killing it. Nothing to do on Windows, where a program is asked through its windows.
void CatchTerminationSignals();
// Runs onSignal in the event loop of the context's thread for every request, including one held
// since CatchTerminationSignals, so that the program shuts down as when its window is closed.
void WatchTerminationSignals(QObject *context, std::function<void()> onSignal);

} // namespace platform
