#include "ClientStartup.h"
#include "Brisvane.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/CurlEventLoop.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "VogGUI/VogGui.h"
#include "platform/Platform.h"
#include "vbl/DExceptionHandler.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QNetworkProxyFactory>
#include <QPalette>
#include <QRegularExpression>
#include <QSharedMemory>
#include <QTextStream>
#include <QToolTip>
#include <QTranslator>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace ClientStartup {

namespace {

// Held from the single-instance check until after the event loop.
QSharedMemory *g_singleInstance = nullptr;

// The kit skin whose style sheets dress every window, whatever the client's own skin.
const char kKitSkin[] = "DustyBlue";

bool IsInsideOrSame(const QString &path, const QString &root)
{
    return !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

bool IsStrictlyInside(const QString &path, const QString &root)
{
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

// Deletes the folder's files and sub-folders, then the folder; links are removed, not followed.
bool RemoveTree(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            RemoveTree(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return QDir().rmdir(dir.absolutePath());
}

// The system asks the client to end: close the windows (the main window's own exit steps run,
// without asking the user) and leave the event loop.
void CloseOnTerminationRequest(Brisvane &window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            VBL_PROGRESS("termination requested, closing window[%s]", qPrintable(widget->objectName()));
    }
    window.CloseOnSystemRequest();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

bool IsLogToStderrRequested()
{
    const QByteArray value = qgetenv(kLogToStderrVariable);
    return !value.isEmpty() && value != "0";
}

} // namespace

bool WM_GETOBJECT_Filter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    return platform::IsGetObjectMessage(eventType, message);
}

void EnableHighDpiIfLargeScreen(bool (*queryMonitor)(platform::MonitorSizes &))
{
    platform::MonitorSizes sizes;
    if (!queryMonitor || !queryMonitor(sizes) || !platform::IsLargeScreen(sizes))
        return;
    platform::SetProcessDpiAware();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void PreloadCryptoProvider() { platform::PreloadCryptoProvider(platform::Is64BitOperatingSystem()); }

QString ProgramFolder()
{
    // QCoreApplication::applicationDirPath() needs the application object; the kernel knows the
    // program's file before that.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString target = program.symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

bool IsOpenGLESRequested()
{
    const QString folder = ProgramFolder();
    return !folder.isEmpty() && IsOpenGLESRequested(folder + QStringLiteral("/Config.ini"));
}

bool AvoidSessionBusAutolaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    // The bus library's own place for a session bus when the address is not set.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus;
    if (!runtimeDir.isEmpty() && ::stat((runtimeDir + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode))
        return false;
    // Without an address the bus library would "autolaunch" a bus: it forks a helper from
    // whichever thread first asks, here the GUI thread when the accessibility bridge starts, and
    // waits on it without a time-out. A fork of a threaded process can hang for good (a lock
    // held by another thread at the fork stays held in the child). An address that cannot be
    // reached makes every D-Bus user fail at once instead; accessibility has no bus to use here
    // anyway.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus");
    return true;
}

QStringList ReportSettingsFaults(bool fileLogOn)
{
    const QStringList faults = LocalConfig::Instance()->GetLoadFaults() + ClientInfo::Instance()->GetLoadFaults()
        + UserSettings::Instance()->GetLoadFaults();
    for (const QString &fault : faults) {
        if (fileLogOn) {
            VBL_WARNING("%s", fault.toUtf8().constData());
        } else {
            std::fprintf(stderr, "%s\n", fault.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
    return faults;
}

bool IsOpenGLESRequested(const QString &configPath)
{
    // Runs before the application object exists, so the settings classes cannot be used.
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.contains(QLatin1String("OpenGLES")))
            continue;
        const QString next = in.readLine();
        const int at = next.indexOf(QLatin1String("IsOpen="));
        if (at < 0)
            return false;
        return next.mid(at + int(qstrlen("IsOpen="))) == QLatin1String("true");
    }
    return false;
}

bool IsLogFileName(const std::string &name)
{
    // "hh-mm-ss" of a start, and "hh-mm-ss.N" of the files that continue it.
    static const QRegularExpression logFile(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d(\\.\\d+)?$"));
    return logFile.match(QString::fromStdString(name)).hasMatch();
}

void OpenLogFile(const QTime &now)
{
    QDir().mkpath(QStringLiteral("log"));
    vbl::DPrintLog *log = vbl::DPrintLog::instance();
    // A page calling in a loop logs megabytes a second: the folder keeps a bounded few files.
    log->SetFileLimits(kLogFileBytes, kLogFilesKept, IsLogFileName);
    const QByteArray fileName = QFile::encodeName(platform::LogFileName(now));
    log->SetFile(fileName.constData());
    // The same again on the terminal only for a developer who asks for it.
    log->SetStderr(IsLogToStderrRequested());
    log->SetSyslog(true);
}

namespace {

bool g_qtWarningsToStderr = true;
QtMessageHandler g_qtDefaultHandler = nullptr;

void QtMessageToLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    int level = vbl::DPrintLog::LevelProgress;
    if (type == QtWarningMsg)
        level = vbl::DPrintLog::LevelWarning;
    else if (type == QtCriticalMsg || type == QtFatalMsg)
        level = vbl::DPrintLog::LevelFailure;
    vbl::DPrintLog::instance()->Log(context.file ? context.file : "", context.line,
        context.function ? vbl::QualifiedFunctionName(context.function).c_str() : "",
        context.category ? context.category : "", level, "%s", message.toUtf8().constData());
    // Qt ends the program after a fatal message: its reason stays visible.
    if (g_qtDefaultHandler
        && (type == QtFatalMsg || (g_qtWarningsToStderr && (type == QtWarningMsg || type == QtCriticalMsg))))
        g_qtDefaultHandler(type, context, message);
}

} // namespace

void RouteQtMessagesToLog(bool fileLogOn)
{
    g_qtWarningsToStderr = !fileLogOn;
    const QtMessageHandler previous = qInstallMessageHandler(QtMessageToLog);
    if (previous != QtMessageToLog)
        g_qtDefaultHandler = previous;
}

void PrepareWorkFolders(UserSettings &settings)
{
    // From start-up on the working directory is the program folder.
    const QString programFolder = QDir::currentPath();
    auto prepare = [&programFolder](QString path, const char *defaultSubFolder) {
        if (path.isEmpty())
            path = programFolder + QLatin1String(defaultSubFolder);
        if (!QDir(path).exists())
            QDir().mkdir(path); // one level only: a missing parent stays missing
        return path;
    };

    settings.SetPicturePath(prepare(settings.GetPicturePath(), "/Picture"));
    RecordConfig record = settings.GetRecordConfig();
    record.recPath = prepare(record.recPath, "/Record");
    settings.SetRecordConfig(record);
    settings.SetVideoShopRecPath(prepare(settings.GetVideoShopRecPath(), "/VideoShopTemporaryFolder"));
    settings.SetSnapPath(prepare(settings.GetSnapPath(), "/SnapPicture"));
}

void LoadLanguageAndSkin(const LocalConfig &config)
{
    const QString language = config.GetLanguage();
    VogGUI::SetLanguage(language);
    LoadTranslationFolder(QDir::currentPath() + QStringLiteral("/Language/Language_%1/").arg(language));

    const QString programFolder = QDir::currentPath();
    const QStringList kitTranslations = {
        programFolder + QStringLiteral("/Language/Language_%1/VogMessageNotify_%1.qm").arg(language),
        programFolder + QStringLiteral("/Language/Language_%1/VogGUI_%1.qm").arg(language),
    };

    VogGUI::SetSkinVersion(config.GetSkinPath());
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->SetParam(
        kitTranslations, QStringList { QLatin1String(kKitSkin) }, QStringLiteral("Chinese"));

    const QString cssFolder
        = QDir::currentPath() + QStringLiteral("/Skin/") + QLatin1String(kKitSkin) + QStringLiteral("/VogGUI/CSS/");
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(QString::fromUtf8(VogGUI::VogFile::ReadAll(StyleSheetFiles(cssFolder), cssFolder)));

    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::Inactive, QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::ToolTipText, QColor(102, 102, 102, 255));
    QToolTip::setPalette(palette);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setPixelSize(12);
    QToolTip::setFont(font);
}

void UseClientFont()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

QStringList LoadTranslationFolder(const QString &folder)
{
    QStringList tried;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return tried;
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            tried += LoadTranslationFolder(entry.absoluteFilePath());
        } else if (entry.fileName() != QLatin1String("qcalvoro_zh.qm")) {
            // The intercom program loads that one itself.
            tried.append(entry.absoluteFilePath());
            InstallTranslationFile(entry.absoluteFilePath());
        }
    }
    return tried;
}

bool InstallTranslationFile(const QString &filePath)
{
    // Owned by the application object, and installed for its life.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(filePath)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QStringList StyleSheetFiles(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return QStringList();
    // QDir name filters ignore letter case, so "*.CSS" also finds "a.css".
    return dir.entryList(QStringList { QStringLiteral("*.CSS") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QSharedMemory *AcquireSingleInstance(const QString &program)
{
    // A segment outlives a crashed process on Linux. Attaching and detaching once removes it
    // when nobody else is attached, and leaves a live instance's segment alone.
    {
        QSharedMemory stale(program);
        if (stale.attach())
            stale.detach();
    }

    auto *segment = new QSharedMemory(program);
    if (segment->create(32, QSharedMemory::ReadWrite))
        return segment;

    VBL_WARNING("single instance segment[%s] refused: %s", qPrintable(program), qPrintable(segment->errorString()));
    VogGUI::VogMessageBox::ShowInformation(
        nullptr, QObject::tr("Notice"), QObject::tr("Application had runned!"), VogGUI::VogMessageBox::Ok);
    delete segment;
    return nullptr;
}

void ClearWebCache(LocalConfig &config, const QString &program)
{
    const QString cachePath = platform::ReadUserValue(program, QStringLiteral("cachePath")).toString();
    if (!cachePath.isEmpty()) {
        const QString folder = QDir::fromNativeSeparators(cachePath);
        if (QFileInfo(folder).isDir()) {
            // The value comes from a per-user store that anything can write: delete only
            // inside this program's own cache folder.
            const QString target = QFileInfo(folder).canonicalFilePath();
            const QString root = QFileInfo(platform::WebCacheRoot()).canonicalFilePath();
            if (IsInsideOrSame(target, root)) {
                const bool removed = RemoveFolderTree(target, root);
                VBL_PROGRESS("web cache[%s] removed[%d]", qPrintable(target), int(removed));
            } else {
                VBL_WARNING("web cache[%s] is outside the cache root[%s], not removed", qPrintable(folder),
                    qPrintable(platform::WebCacheRoot()));
            }
        }
    }
    config.SetWebCacheFlag(false);
}

bool RemoveFolderTree(const QString &folder, const QString &root)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.exists())
        return true;
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    const bool removed = RemoveTree(absolute);

    // Parents that are left empty go too, but never the root or anything above it.
    const QString limit = QDir::cleanPath(root);
    QString parent = QFileInfo(absolute).absolutePath();
    while (IsStrictlyInside(parent, limit) && QDir().rmdir(parent))
        parent = QFileInfo(parent).absolutePath();
    return removed;
}

// The module views laid over the page and the panes' video surfaces have native windows; their
// siblings (the title bar beside the page view) must stay ordinary widgets, or they stay unpainted
// next to the web engine's GL surface.
void KeepNativeWindowSiblingsPlain() { QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings); }

// The debugging port gives full control of every page: spell out the loopback address so it
// is never reachable from another machine.
void EnableWebRemoteDebugging() { qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:9233"); }

int Run(int argc, char *argv[])
{
    // Before the application object and before the working directory changes.
    EnableHighDpiIfLargeScreen();
    PreloadCryptoProvider();
    if (IsOpenGLESRequested())
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    AvoidSessionBusAutolaunch();
    KeepNativeWindowSiblingsPlain();
    // libcurl's process-wide set-up, before any thread of the client can start a transfer.
    CurlEventLoop::GlobalInit();

    // A request to end that comes during start-up is held until the main window is up.
    platform::CatchTerminationSignals();
    QApplication app(argc, argv);
    // The application's own X connection is up: the monitor query's may go.
    platform::ReleaseMonitorQuery();
    WM_GETOBJECT_Filter getObjectFilter;
    app.installNativeEventFilter(&getObjectFilter);
    UseClientFont();
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    LocalConfig *config = LocalConfig::Instance();
    const QString program = config->GetProgram();
    VogGUI::SetProgramType(program);
    QApplication::setWindowIcon(QIcon(QStringLiteral("./Skin/%1/OutFile.ico").arg(config->GetSkinPath())));
    QCoreApplication::setOrganizationName(program);
    QCoreApplication::setApplicationName(program);
    CCommonBasis::RemoveDir(QStringLiteral("./tmp"));
    if (config->GetLogFlag())
        OpenLogFile();
    RouteQtMessagesToLog(config->GetLogFlag());
    VBL_PROGRESS("client start, program[%s]", qPrintable(program));

    UserSettings *settings = UserSettings::Instance();
    ReportSettingsFaults(config->GetLogFlag());
    PrepareWorkFolders(*settings);
    // Every window of the client carries the product's own name, also those without a title.
    QGuiApplication::setApplicationDisplayName(ClientInfo::Instance()->GetName());
    QCoreApplication::addLibraryPath(QStringLiteral("%1/plugins").arg(QCoreApplication::applicationDirPath()));
    LoadLanguageAndSkin(*config);
    VogGUI::VogMessageNotify *notify = VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance();
    notify->StartMessageProcess();
    notify->SetMessageNotifyTitle(QObject::tr("Notice"));

    g_singleInstance = AcquireSingleInstance(program);
    if (!g_singleInstance)
        return 0;

    vbl::DExceptionHandler::StartMonitor((program + QStringLiteral("ClientDump")).toLocal8Bit().constData());
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    if (config->GetWebCacheFlag())
        ClearWebCache(*config, program);
    if (settings->IsWebDebug())
        EnableWebRemoteDebugging();
    QNetworkProxyFactory::setUseSystemConfiguration(false);

    {
        Brisvane window;
        window.show();
        VBL_PROGRESS("main window shown");
        window.queryClient(QString());
        platform::WatchTerminationSignals(&window, [&window] { CloseOnTerminationRequest(window); });
        QApplication::exec();
    }

    if (g_singleInstance->isAttached())
        g_singleInstance->detach();
    delete g_singleInstance;
    g_singleInstance = nullptr;
    VBL_PROGRESS("client exit");
    return 0;
}

} // namespace ClientStartup
