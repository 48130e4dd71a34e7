#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <QStringList>
#include <QTime>

#include <string>

#include "platform/Platform.h"

class LocalConfig;
class QCoreApplication;
class QSharedMemory;
class UserSettings;

// The client's entry: prepares the process, applies the deployment settings, enforces a
// single running instance, creates the main window and runs the event loop. The steps are
// separate functions so that each can be exercised on its own.
//
// Asked to end by the system (SIGTERM, SIGINT on Linux), the client closes its windows and leaves
// its event loop as when the user closes the main window.
namespace ClientStartup {

// The program entry; returns 0 in every case, also when another instance runs.
int Run(int argc, char *argv[]);

// Consumes the window system's accessibility object requests; every other message passes.
class WM_GETOBJECT_Filter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};

// Before the application object exists: DPI awareness and high-DPI scaling on a large screen,
// the monitor's sizes as the query gives them.
void EnableHighDpiIfLargeScreen(bool (*queryMonitor)(platform::MonitorSizes &) = platform::QueryNearestMonitor);
// Before the application object exists: loads the system cryptography provider.
void PreloadCryptoProvider();
// Scans the user settings file as plain text for "OpenGLES" followed directly by a line
// "IsOpen=true"; false when the file cannot be read.
bool IsOpenGLESRequested(const QString &configPath);
// The same for the program folder's "Config.ini": runs before start-up moves to that folder.
bool IsOpenGLESRequested();
// The folder of the running program, known before the application object exists; empty when
// it cannot be found.
QString ProgramFolder();

// Before the application object: a widget given a native window of its own leaves its siblings
// ordinary widgets.
void KeepNativeWindowSiblingsPlain();

// Before the application object: where this session has no D-Bus session bus, points the bus
// address at nothing, so that no part of the process (the accessibility bridge, the platform
// theme, the web engine) makes the bus library start one from the GUI thread. True when it did.
bool AvoidSessionBusAutolaunch();

// Writes the faults the settings files reported while being read, one line each: to the log,
// or to the console when the file log is off. Returns the lines.
QStringList ReportSettingsFaults(bool fileLogOn);

// The log's bounds: a file moves on to the next ("hh-mm-ss.1", ...) at 64 MiB, and the log folder
// keeps the newest 8 of the log's files (512 MiB at most); other files of the folder stay.
constexpr quint64 kLogFileBytes = quint64(64) * 1024 * 1024;
constexpr int kLogFilesKept = 8;
// Set to anything but "" or "0", the log's lines also go to standard error.
constexpr char kLogToStderrVariable[] = "NIMBREL_LOG_STDERR";

// Whether a file name of the log folder is one of the log's own files.
bool IsLogFileName(const std::string &name);

// Opens the log file "log/hh-mm-ss" (creating "log") within the bounds above, and turns on its
// system-log output and, when the developer asks for it (kLogToStderrVariable), its standard-error
// output.
void OpenLogFile(const QTime &now = QTime::currentTime());
// Sends Qt's messages (the client's own debug lines and the libraries' warnings) to the client's
// log instead of standard error. Without a file log, warnings and worse still reach standard
// error; debug and information lines go nowhere else.
void RouteQtMessagesToLog(bool fileLogOn);

// Creates the picture, record, temporary-recording and snapshot folders (default: below the
// working directory, which is the program folder) and stores their paths in the settings.
void PrepareWorkFolders(UserSettings &settings);

// Language, translations, kit skin and notification parameters, style sheet and tool tips.
void LoadLanguageAndSkin(const LocalConfig &config);
// The application's font, in which the client's widgets measure and draw their texts.
void UseClientFont();
// Tries every file of the folder tree as a translation, folders first, then by name;
// "qcalvoro_zh.qm" is skipped. Returns the files tried, in order.
QStringList LoadTranslationFolder(const QString &folder);
// Loads and installs one translation file; false when it is no loadable translation.
bool InstallTranslationFile(const QString &filePath);
// The style-sheet files ("*.css" in any letter case) of a folder, sorted ignoring case.
QStringList StyleSheetFiles(const QString &folder);

// The single-instance segment: 32 bytes keyed by the program name. A segment left behind
// by a crashed instance is reclaimed; a live instance's segment is not. When the segment
// cannot be created the "Notice" box tells the user and the result is null.
QSharedMemory *AcquireSingleInstance(const QString &program);

// Deletes the web cache folder named by the program's "cachePath" value, inside the
// program's web cache root only, then writes the web-cache flag back as false.
void ClearWebCache(LocalConfig &config, const QString &program);
// Deletes the folder tree, then every parent folder left empty below 'root'. An empty path
// gives false, a missing one true; otherwise the result of removing the folder itself.
bool RemoveFolderTree(const QString &folder, const QString &root);

// Opens the web engine's remote debugging on port 9233 of the loopback address.
void EnableWebRemoteDebugging();

} // namespace ClientStartup
