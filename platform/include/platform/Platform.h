#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <QTime>
#include <QVariant>

namespace platform {

// Sizes of the monitor nearest to the desktop: logical (as the window system lays out
// windows) and physical (pixels of the display mode).
struct MonitorSizes
{
    int logicalWidth = 0;
    int logicalHeight = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
};

// Asks the window system before any application object exists; false when no display answers.
bool QueryNearestMonitor(MonitorSizes &sizes);

// The DPI decision: true when the physical screen is at least 1280 x 800 times its scale factor.
bool IsLargeScreen(const MonitorSizes &sizes);

// Declares the process DPI aware where the system has such a switch (nothing to do on Linux).
void SetProcessDpiAware();

// Loads the system's cryptography provider ahead of time (nothing to do on Linux).
void PreloadCryptoProvider(bool is64BitOs);

// Whether the operating system is 64-bit.
bool Is64BitOperatingSystem();

// Per-user, per-program value store: the registry under HKEY_CURRENT_USER\Software\<program>
// on Windows, a settings file of the program's own in the user's configuration folder here.
QVariant ReadUserValue(const QString &program, const QString &name);
void WriteUserValue(const QString &program, const QString &name, const QVariant &value);

// Native event filter that consumes accessibility object requests (WM_GETOBJECT on Windows);
// on Linux no native message is such a request, so it lets every event pass.
class GetObjectFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};

// The log file name for a local time: "log/hh-mm-ss" relative to the program folder.
QString LogFileName(const QTime &time);

// The folder under which the web engine keeps this program's cache.
QString WebCacheRoot();

} // namespace platform
