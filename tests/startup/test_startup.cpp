#include "ClientStartup.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "StreamCapture.h"
#include "TempProgramFolder.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "platform/Platform.h"
#include "vbl/DPrintLog.h"
#include "vbl/Sim.h"

#include <QApplication>
#include <QLocalServer>
#include <QSettings>
#include <QSharedMemory>
#include <QToolTip>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Second process of the single-instance cases: takes the segment, says "held", then either
// waits for its standard input to close and leaves in order, or dies holding it.
int HoldInstance(const char *key, bool crash)
{
    QSharedMemory *segment = ClientStartup::AcquireSingleInstance(QString::fromLocal8Bit(key));
    if (!segment)
        return 2;
    std::printf("held\n");
    std::fflush(stdout);
    if (crash) {
        const struct rlimit noCore = { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
        std::abort();
    }
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) { }
    segment->detach();
    delete segment;
    return 0;
}

QString UniqueKey(const char *what)
{
    return QStringLiteral("NimbrelTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

void ReleaseSegment(const QString &key)
{
    QSharedMemory segment(key);
    if (segment.attach())
        segment.detach();
}

// Back to no log at all, as before start-up.
void CloseLog()
{
    vbl::DPrintLog::instance()->SetFile("");
    vbl::DPrintLog::instance()->SetFileLimits(0, 0, {});
    vbl::DPrintLog::instance()->SetStderr(false);
    vbl::DPrintLog::instance()->SetSyslog(false);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // A real translation file made by lrelease: 'source' in context "FoundationTest" becomes 'translation'.
    static bool MakeQm(const QString &qmPath, const QString &source, const QString &translation)
    {
        const QString lrelease = QStringLiteral(NIMBREL_LRELEASE);
        QTemporaryDir tsDir;
        const QString ts = tsDir.filePath("t.ts");
        QFile file(ts);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                  "<TS version=\"2.1\" language=\"zh_CN\"><context><name>FoundationTest</name>"
                                  "<message><source>%1</source><translation>%2</translation></message>"
                                  "</context></TS>\n")
                       .arg(source, translation)
                       .toUtf8());
        file.close();
        QDir().mkpath(QFileInfo(qmPath).absolutePath());
        QProcess process;
        process.start(lrelease, { QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qmPath });
        return process.waitForFinished(60000) && process.exitCode() == 0 && QFile::exists(qmPath);
    }

    static QString Tr(const char *source) { return QCoreApplication::translate("FoundationTest", source); }

    static QString IniValueOf(const QString &file, const QString &key)
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        return settings.value(key).toString();
    }

private slots:
    void initTestCase()
    {
        // Every box is answered by script; none may block the run.
        VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    }

    void openGLESScan_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("expected");
        QTest::newRow("header then IsOpen=true") << QByteArray("[Logo]\nName=x\n[OpenGLES]\nIsOpen=true\n") << true;
        QTest::newRow("CRLF lines") << QByteArray("[OpenGLES]\r\nIsOpen=true\r\n") << true;
        QTest::newRow("capital T") << QByteArray("[OpenGLES]\nIsOpen=True\n") << false;
        QTest::newRow("blank after value") << QByteArray("[OpenGLES]\nIsOpen=true \n") << false;
        QTest::newRow("false") << QByteArray("[OpenGLES]\nIsOpen=false\n") << false;
        QTest::newRow("line between") << QByteArray("[OpenGLES]\nOther=1\nIsOpen=true\n") << false;
        QTest::newRow("first mention decides")
            << QByteArray("[Logo]\nName=OpenGLES\n[OpenGLES]\nIsOpen=true\n") << false;
        QTest::newRow("header at end of file") << QByteArray("[OpenGLES]") << false;
        QTest::newRow("no group") << QByteArray("[Alarm]\nSound=true\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void openGLESScan()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, expected);
        TempProgramFolder folder;
        folder.writeFile("Config.ini", contents);
        QCOMPARE(ClientStartup::IsOpenGLESRequested("./Config.ini"), expected);
    }

    void openGLESScanReadsWhatTheSettingsWrite()
    {
        TempProgramFolder folder;
        QVERIFY(!ClientStartup::IsOpenGLESRequested("./Config.ini")); // no file
        {
            UserSettings settings(QStringLiteral("./Config.ini"));
        }
        QVERIFY(!ClientStartup::IsOpenGLESRequested("./Config.ini"));
        {
            QSettings file(folder.filePath("Config.ini"), QSettings::IniFormat);
            file.setValue("OpenGLES/IsOpen", "true");
        }
        QVERIFY(ClientStartup::IsOpenGLESRequested("./Config.ini"));
    }

    void openGLESScanReadsTheProgramFolder()
    {
        // Start-up asks before it moves to the program folder: the launch folder's file must not count.
        const QString programFolder = QCoreApplication::applicationDirPath();
        QCOMPARE(QFileInfo(ClientStartup::ProgramFolder()).canonicalFilePath(),
            QFileInfo(programFolder).canonicalFilePath());
        const bool programAsks = ClientStartup::IsOpenGLESRequested(programFolder + "/Config.ini");
        TempProgramFolder launchFolder;
        launchFolder.writeFile("Config.ini", programAsks ? "[OpenGLES]\nIsOpen=false\n" : "[OpenGLES]\nIsOpen=true\n");
        QCOMPARE(ClientStartup::IsOpenGLESRequested(), programAsks);
    }

    void sessionBusIsNeverAutolaunched()
    {
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir runtimeDir;
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());

        // No address and no bus socket: the address is set to one that fails at once.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(ClientStartup::AvoidSessionBusAutolaunch());
        QVERIFY(qgetenv("DBUS_SESSION_BUS_ADDRESS").startsWith("unix:path=/nonexistent"));

        // A session that has a bus keeps it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
        QVERIFY(!ClientStartup::AvoidSessionBusAutolaunch());
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/run/user/1000/bus"));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QLocalServer bus;
        QVERIFY(bus.listen(runtimeDir.filePath("bus")));
        QVERIFY(!ClientStartup::AvoidSessionBusAutolaunch());
        QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));

        address.isNull() ? qunsetenv("DBUS_SESSION_BUS_ADDRESS") : qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
    }

    void highDpiOnlyOnLargeScreens()
    {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);

        // A 1920 x 1080 monitor at 150 %: 1280 x 720 logical, too small to scale.
        ClientStartup::EnableHighDpiIfLargeScreen([](platform::MonitorSizes &sizes) {
            sizes = { 1280, 720, 1920, 1080 };
            return true;
        });
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));

        // No answer from the window system: Qt's own scaling stays.
        ClientStartup::EnableHighDpiIfLargeScreen([](platform::MonitorSizes &) { return false; });
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));

        // The same monitor at 125 %: 1536 x 864 logical.
        ClientStartup::EnableHighDpiIfLargeScreen([](platform::MonitorSizes &sizes) {
            sizes = { 1536, 864, 1920, 1080 };
            return true;
        });
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
        QCOMPARE(
            QGuiApplication::highDpiScaleFactorRoundingPolicy(), Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    }

    void logFileOpensInLogFolder()
    {
        TempProgramFolder folder;
        qunsetenv(ClientStartup::kLogToStderrVariable);
        const QByteArray terminal = StandardErrorOf([] {
            ClientStartup::OpenLogFile(QTime(9, 5, 7));
            VBL_PROGRESS("start-up log marker %d", 42);
        });
        QCOMPARE(QString::fromStdString(vbl::sim::CurrentLogFile()), QStringLiteral("log/09-05-07"));
        CloseLog();
        QVERIFY(QFileInfo(folder.filePath("log")).isDir());
        QVERIFY(folder.readFile("log/09-05-07").contains("start-up log marker 42"));
        // Nothing on the terminal unless a developer asks for it.
        QVERIFY2(!terminal.contains("start-up log marker"), terminal.constData());
        qputenv(ClientStartup::kLogToStderrVariable, "1");
        const QByteArray asked = StandardErrorOf([] {
            ClientStartup::OpenLogFile(QTime(9, 5, 8));
            VBL_PROGRESS("start-up log marker %d", 43);
        });
        qunsetenv(ClientStartup::kLogToStderrVariable);
        CloseLog();
        QVERIFY2(asked.contains("start-up log marker 43"), asked.constData());
    }

    // The log folder holds at most the newest 8 of the log's files, of 64 MiB each: a file left full
    // by an earlier run of the same second is continued in "hh-mm-ss.1"; the batch failure files
    // beside them stay.
    void logFolderIsBounded()
    {
        TempProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.filePath("log")));
        const QDateTime now = QDateTime::currentDateTime();
        QStringList earlier;
        for (int i = 0; i < 10; ++i) {
            earlier << QString::asprintf("08-00-%02d", i);
            QFile file(folder.filePath("log/" + earlier.last()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an earlier run\n");
            QVERIFY(file.setFileTime(now.addSecs(-3600 + i), QFileDevice::FileModificationTime));
        }
        QFile batch(folder.filePath("log/DevTiming failed item 2023-03-01_10-20-30"));
        QVERIFY(batch.open(QIODevice::WriteOnly));
        QVERIFY(batch.setFileTime(now.addDays(-30), QFileDevice::FileModificationTime));
        batch.close();
        QFile full(folder.filePath("log/09-05-07"));
        QVERIFY(full.open(QIODevice::WriteOnly));
        QVERIFY(full.resize(qint64(ClientStartup::kLogFileBytes)));
        full.close();

        ClientStartup::OpenLogFile(QTime(9, 5, 7));
        VBL_PROGRESS("start-up log marker %d", 44);
        CloseLog();

        QVERIFY(folder.readFile("log/09-05-07.1").contains("start-up log marker 44"));
        QCOMPARE(QFileInfo(full.fileName()).size(), qint64(ClientStartup::kLogFileBytes));
        QStringList kept = QDir(folder.filePath("log")).entryList(QDir::Files, QDir::Name);
        QStringList expected = earlier.mid(4);
        expected << "09-05-07"
                 << "09-05-07.1"
                 << "DevTiming failed item 2023-03-01_10-20-30";
        QCOMPARE(kept, expected);
        QCOMPARE(kept.size() - 1, ClientStartup::kLogFilesKept);

        for (const char *name : { "09-05-07", "23-59-59.12", "00-00-00.1" })
            QVERIFY2(ClientStartup::IsLogFileName(name), name);
        for (const char *name : { "DevTiming failed item 1", "9-05-07", "09-05-07.", "09-05-07.x", "09-05-07.1.2" })
            QVERIFY2(!ClientStartup::IsLogFileName(name), name);
    }

    void workFoldersOnFirstStart()
    {
        TempProgramFolder folder;
        UserSettings settings(QStringLiteral("./Config.ini"));
        ClientStartup::PrepareWorkFolders(settings);

        const QString program = QDir::currentPath();
        for (const char *sub : { "Picture", "Record", "VideoShopTemporaryFolder", "SnapPicture" })
            QVERIFY2(QFileInfo(program + "/" + sub).isDir(), sub);
        const QString ini = folder.filePath("Config.ini");
        QCOMPARE(IniValueOf(ini, "PicAccessInfo/Path"), program + "/Picture");
        QCOMPARE(IniValueOf(ini, "RecordConfig/RecPath"), program + "/Record");
        QCOMPARE(IniValueOf(ini, "TemporaryFolder/VideoShopRecPath"), program + "/VideoShopTemporaryFolder");
        QCOMPARE(IniValueOf(ini, "Evaluate/SnapPath"), QString());
        QCOMPARE(settings.GetSnapPath(), program + "/SnapPicture");
        QCOMPARE(settings.GetRecordConfig().recType, 0);
    }

    void workFoldersKeepConfiguredPaths()
    {
        TempProgramFolder folder;
        const QString orphan = folder.filePath("no/such/parent/Pictures");
        const QString records = folder.filePath("MyRecords");
        QSettings ini(folder.filePath("Config.ini"), QSettings::IniFormat);
        ini.setValue("PicAccessInfo/Path", orphan);
        ini.setValue("RecordConfig/RecPath", records);
        ini.setValue("RecordConfig/RecType", "1");
        ini.sync();

        UserSettings settings(QStringLiteral("./Config.ini"));
        ClientStartup::PrepareWorkFolders(settings);
        // A missing parent is not created; the path is still kept.
        QVERIFY(!QFileInfo::exists(orphan));
        QVERIFY(!QFileInfo::exists(folder.filePath("no")));
        QCOMPARE(settings.GetPicturePath(), orphan);
        QCOMPARE(IniValueOf(folder.filePath("Config.ini"), "PicAccessInfo/Path"), orphan);
        QVERIFY(QFileInfo(records).isDir());
        QCOMPARE(settings.GetRecordConfig().recPath, records);
        QCOMPARE(settings.GetRecordConfig().recType, 1);
    }

    void translationFolderWalk()
    {
        TempProgramFolder folder;
        const QString lang = folder.filePath("Language/Language_zh");
        QVERIFY(MakeQm(lang + "/b_dir/inner.qm", "InnerText", "inner-ok"));
        QVERIFY(MakeQm(lang + "/a.qm", "PlainText", "plain-ok"));
        QVERIFY(MakeQm(lang + "/qcalvoro_zh.qm", "IntercomText", "must-not-load"));
        QVERIFY(MakeQm(lang + "/sub/qcalvoro_zh.qm", "IntercomDeepText", "must-not-load"));
        QVERIFY(MakeQm(lang + "/QCalvoro_zh.qm", "CaseText", "case-ok"));
        folder.writeFile("Language/Language_zh/notes.txt", "not a translation");

        const QStringList tried = ClientStartup::LoadTranslationFolder(lang + "/");
        const QString base = QFileInfo(lang).absoluteFilePath();
        QCOMPARE(tried,
            (QStringList { base + "/b_dir/inner.qm", base + "/QCalvoro_zh.qm", base + "/a.qm", base + "/notes.txt" }));
        QCOMPARE(Tr("InnerText"), QStringLiteral("inner-ok"));
        QCOMPARE(Tr("PlainText"), QStringLiteral("plain-ok"));
        QCOMPARE(Tr("CaseText"), QStringLiteral("case-ok"));
        QCOMPARE(Tr("IntercomText"), QStringLiteral("IntercomText"));
        QCOMPARE(Tr("IntercomDeepText"), QStringLiteral("IntercomDeepText"));

        QVERIFY(!ClientStartup::InstallTranslationFile(base + "/notes.txt"));
        QVERIFY(ClientStartup::LoadTranslationFolder(folder.filePath("Language/Language_xx")).isEmpty());
    }

    void languageAndSkin()
    {
        TempProgramFolder folder;
        folder.writeFile("Localcfg.ini", "[Type]\nLanguage=en\n[Skin]\nPath=MySkin\n");
        const QString css = "Skin/DustyBlue/VogGUI/CSS/";
        folder.writeFile(css + "b.css", "QLabel { color: #020202; }\n");
        folder.writeFile(css + "A.CSS", "QWidget { color: #010101; }\n");
        folder.writeFile(css + "c.Css", "QPushButton { color: #030303; }\n");
        folder.writeFile(css + "d.txt", "not a style sheet");
        QDir().mkpath(folder.filePath(css + "folder.css"));
        const bool haveQm = MakeQm(folder.filePath("Language/Language_en/client_en.qm"), "LanguageText", "english-ok");

        QCOMPARE(ClientStartup::StyleSheetFiles(folder.filePath(css)), (QStringList { "A.CSS", "b.css", "c.Css" }));

        const LocalConfig config(QStringLiteral("./Localcfg.ini"));
        ClientStartup::LoadLanguageAndSkin(config);
        QCOMPARE(qApp->styleSheet(),
            QStringLiteral("QWidget { color: #010101; }\nQLabel { color: #020202; }\n"
                           "QPushButton { color: #030303; }\n"));
        QCOMPARE(VogGUI::GetLanguage(), QStringLiteral("en"));
        QCOMPARE(VogGUI::GetSkinVersion(), QStringLiteral("MySkin"));
        if (haveQm)
            QCOMPARE(Tr("LanguageText"), QStringLiteral("english-ok"));
        QCOMPARE(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipText), QColor(102, 102, 102));
        QCOMPARE(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase), QColor(Qt::white));
        QCOMPARE(QToolTip::font().pixelSize(), 12);

        // Without the kit skin's folder the style sheet is empty.
        TempProgramFolder bare;
        ClientStartup::LoadLanguageAndSkin(LocalConfig(QStringLiteral("./Localcfg.ini")));
        QCOMPARE(qApp->styleSheet(), QString());
    }

    void liveSecondInstanceIsRefused()
    {
        const QString key = UniqueKey("live");
        QProcess first;
        first.start(QCoreApplication::applicationFilePath(), { "--hold-instance", key });
        QVERIFY(first.waitForStarted(30000));
        QVERIFY(first.waitForReadyRead(30000));
        QVERIFY(first.readAllStandardOutput().contains("held"));

        VogGUI::sim::ClearShownBoxes();
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        QSharedMemory *second = ClientStartup::AcquireSingleInstance(key);
        QVERIFY(!second);
        const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Notice"));
        QCOMPARE(boxes[0].text, QStringLiteral("Application had runned!"));
        QCOMPARE(boxes[0].buttons, int(VogGUI::VogMessageBox::Ok));

        // The refused start left the first instance's segment alone: it still exits in order.
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        QSharedMemory *next = ClientStartup::AcquireSingleInstance(key);
        QVERIFY(next);
        next->detach();
        delete next;
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    }

    void segmentOfCrashedInstanceIsReclaimed()
    {
        const QString key = UniqueKey("stale");
        QProcess crashed;
        crashed.start(QCoreApplication::applicationFilePath(), { "--crash-holding", key });
        QVERIFY(crashed.waitForFinished(30000));
        QVERIFY(crashed.readAllStandardOutput().contains("held"));
        QCOMPARE(crashed.exitStatus(), QProcess::CrashExit);
        {
            // The crashed process's segment is still there.
            QSharedMemory probe(key);
            QVERIFY(!probe.create(32));
            QCOMPARE(probe.error(), QSharedMemory::AlreadyExists);
        }

        VogGUI::sim::ClearShownBoxes();
        QSharedMemory *segment = ClientStartup::AcquireSingleInstance(key);
        QVERIFY(segment);
        QVERIFY(segment->isAttached());
        QCOMPARE(segment->size() >= 32, true);
        QVERIFY(VogGUI::sim::ShownBoxes().isEmpty());
        segment->detach();
        delete segment;
    }

    void webCacheWithoutPathOnlyResetsTheFlag()
    {
        TempProgramFolder folder;
        QCoreApplication::setOrganizationName("NimbrelTest");
        folder.writeFile(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default/data", "cache");
        folder.writeFile("Localcfg.ini", "[Flag]\nWebCacheFlag=true\nLogFlag=false\n");
        LocalConfig config(QStringLiteral("./Localcfg.ini"));

        ClientStartup::ClearWebCache(config, "NimbrelTest");
        QVERIFY(QFile::exists(folder.filePath(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default/data")));
        QCOMPARE(IniValueOf(folder.filePath("Localcfg.ini"), "Flag/WebCacheFlag"), QStringLiteral("false"));
        QCOMPARE(IniValueOf(folder.filePath("Localcfg.ini"), "Flag/LogFlag"), QStringLiteral("false"));
        QVERIFY(!config.GetWebCacheFlag());
    }

    void webCacheRootAsThePageViewRecordsIt()
    {
        TempProgramFolder folder;
        QCoreApplication::setOrganizationName("NimbrelTest");
        folder.writeFile(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default/Cache/index", "cache");
        folder.writeFile(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default/Cookies", "cookies");
        folder.writeFile(".cache/OtherProgram/keep", "other");
        // The page view records the cache path cut before the program name, with a separator.
        platform::WriteUserValue("NimbrelTest", "cachePath", folder.filePath(".cache/NimbrelTest/"));
        LocalConfig config(QStringLiteral("./Localcfg.ini"));

        ClientStartup::ClearWebCache(config, "NimbrelTest");
        QVERIFY(!QFileInfo::exists(folder.filePath(".cache/NimbrelTest")));
        QVERIFY(QFileInfo(folder.filePath(".cache")).isDir());
        QCOMPARE(folder.readFile(".cache/OtherProgram/keep"), QByteArray("other"));
        QCOMPARE(IniValueOf(folder.filePath("Localcfg.ini"), "Flag/WebCacheFlag"), QStringLiteral("false"));
    }

    void webCacheBelowRootRemovesEmptyParentsUpToTheRoot()
    {
        TempProgramFolder folder;
        QCoreApplication::setOrganizationName("NimbrelTest");
        folder.writeFile(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default/Cache/index", "cache");
        folder.writeFile("outside/precious.txt", "precious");
        QVERIFY(QFile::link(
            folder.filePath("outside"), folder.filePath(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default/link")));
        platform::WriteUserValue(
            "NimbrelTest", "cachePath", folder.filePath(".cache/NimbrelTest/NimbrelTest/QtWebEngine/Default"));
        LocalConfig config(QStringLiteral("./Localcfg.ini"));

        ClientStartup::ClearWebCache(config, "NimbrelTest");
        QVERIFY(!QFileInfo::exists(folder.filePath(".cache/NimbrelTest/NimbrelTest")));
        QVERIFY(QFileInfo(folder.filePath(".cache/NimbrelTest")).isDir()); // the root stays
        QCOMPARE(folder.readFile("outside/precious.txt"), QByteArray("precious")); // links are not followed
    }

    void webCacheOutsideTheRootIsRefused_data()
    {
        QTest::addColumn<QString>("cachePath");
        QTest::newRow("another folder") << "Documents";
        QTest::newRow("dot-dot out of the root") << ".cache/NimbrelTest/../../Documents";
        QTest::newRow("parent of the root") << ".cache";
        QTest::newRow("sibling with the root as prefix") << ".cache/NimbrelTestX";
        QTest::newRow("link in the root to another folder") << ".cache/NimbrelTest/link";
    }
    void webCacheOutsideTheRootIsRefused()
    {
        QFETCH(QString, cachePath);
        TempProgramFolder folder;
        QCoreApplication::setOrganizationName("NimbrelTest");
        folder.writeFile(".cache/NimbrelTest/NimbrelTest/data", "cache");
        folder.writeFile(".cache/NimbrelTestX/data", "sibling");
        folder.writeFile("Documents/report.txt", "report");
        folder.writeFile("Localcfg.ini", "[Flag]\nWebCacheFlag=true\n");
        QVERIFY(QFile::link(folder.filePath("Documents"), folder.filePath(".cache/NimbrelTest/link")));
        platform::WriteUserValue("NimbrelTest", "cachePath", folder.filePath(cachePath));
        LocalConfig config(QStringLiteral("./Localcfg.ini"));

        ClientStartup::ClearWebCache(config, "NimbrelTest");
        QCOMPARE(folder.readFile("Documents/report.txt"), QByteArray("report"));
        QCOMPARE(folder.readFile(".cache/NimbrelTestX/data"), QByteArray("sibling"));
        QCOMPARE(folder.readFile(".cache/NimbrelTest/NimbrelTest/data"), QByteArray("cache"));
        QCOMPARE(IniValueOf(folder.filePath("Localcfg.ini"), "Flag/WebCacheFlag"), QStringLiteral("false"));
    }

    void removeFolderTreeEdges()
    {
        TempProgramFolder folder;
        QVERIFY(!ClientStartup::RemoveFolderTree(QString(), QString()));
        QVERIFY(ClientStartup::RemoveFolderTree(folder.filePath("missing"), QString()));
        folder.writeFile("tree/a/b/file", "x");
        QVERIFY(ClientStartup::RemoveFolderTree(folder.filePath("tree/a"), folder.filePath("tree")));
        QVERIFY(!QFileInfo::exists(folder.filePath("tree/a")));
        QVERIFY(QFileInfo(folder.filePath("tree")).isDir());
    }

    void remoteDebuggingListensOnLoopbackOnly()
    {
        ClientStartup::EnableWebRemoteDebugging();
        QCOMPARE(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), QByteArray("127.0.0.1:9233"));
        qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    }

    void cleanup()
    {
        // Also after a failed check: no segment of these tests may outlive them.
        ReleaseSegment(UniqueKey("live"));
        ReleaseSegment(UniqueKey("stale"));
    }

    void cleanupTestCase() { QCoreApplication::setOrganizationName(QString()); }
};

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--hold-instance") == 0)
        return HoldInstance(argv[2], false);
    if (argc >= 3 && qstrcmp(argv[1], "--crash-holding") == 0)
        return HoldInstance(argv[2], true);

    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
