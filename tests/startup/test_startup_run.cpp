#include "DevPlatform.h"
#include "TempProgramFolder.h"
#include "platform/Platform.h"

#include <functional>

#include <QDirIterator>
#include <QImage>
#include <QSettings>
#include <QSharedMemory>
#include <QtTest>

// Runs the built program from a copy of it in a temporary program folder and, once it has
// started, asks it to end the way the system does (SIGTERM).
class TestStartupRun : public QObject
{
    Q_OBJECT

private:
    static bool CopyTree(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(source, target))
                return false;
        }
        return true;
    }

    // Installs the program with its skin and settings, runs it until it has written the user
    // settings (the application object, and with it the termination handling, exists by then) and
    // 'ready' holds, asks it to end and returns its exit code (-1 when it did not end in time or
    // crashed). The output is the program's; when the run failed, it says what the program did.
    static int RunProgram(
        const TempProgramFolder &folder, const QByteArray &localConfig, QByteArray *output,
        const std::function<bool()> &ready = [] { return true; })
    {
        const QString binary = folder.filePath("Nimbrel");
        if (!QFile::copy(QStringLiteral(NIMBREL_BINARY), binary)
            || !CopyTree(NIMBREL_SKIN_DIR, folder.filePath("Skin"))) {
            *output = "the program could not be installed";
            return -1;
        }
        folder.writeFile("Localcfg.ini", localConfig);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(QDir::tempPath()); // the program moves to its own folder
        QByteArray said;
        const auto failed = [&](const QByteArray &what) {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(10000);
            }
            said += program.readAll();
            *output = "the program " + what + "\n--- its output:\n" + said + "\n--- its log:\n" + LogText(folder);
            return -1;
        };
        const auto running = [&program] { return program.state() == QProcess::Running; };

        program.start(binary, QStringList());
        if (!program.waitForStarted(30000))
            return failed("did not start: " + program.errorString().toUtf8());
        const bool written
            = QTest::qWaitFor([&] { return QFile::exists(folder.filePath("Config.ini")) || !running(); }, 60000);
        if (!running())
            return failed("ended before it wrote Config.ini, exit code " + QByteArray::number(program.exitCode()));
        if (!written)
            return failed("wrote no Config.ini within 60 s and still runs");
        if (!QTest::qWaitFor([&] { return ready() || !running(); }, 120000) || !running())
            return failed("was not ready within 120 s of writing Config.ini, or ended first");
        program.terminate();
        if (!program.waitForFinished(120000))
            return failed("did not end within 120 s of SIGTERM");
        said += program.readAll();
        if (program.exitStatus() != QProcess::NormalExit)
            return failed("crashed after SIGTERM");
        *output = said;
        return program.exitCode();
    }

    // The text of the program's log files.
    static QByteArray LogText(const TempProgramFolder &folder)
    {
        QByteArray text;
        for (const QString &name : QDir(folder.filePath("log")).entryList(QDir::Files))
            text += folder.readFile("log/" + name);
        return text;
    }

    static QString ProgramName(const char *what)
    {
        return QStringLiteral("NimbrelRun%1%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
    }

    static bool SegmentExists(const QString &key)
    {
        QSharedMemory probe(key);
        if (!probe.attach())
            return false;
        probe.detach();
        return true;
    }

private slots:
    void skinIconLoads()
    {
        const QImage icon(QStringLiteral(NIMBREL_SKIN_DIR "/NimbrelBase/OutFile.ico"));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(icon.hasAlphaChannel());
    }

    void firstStartToTheMainWindowAndBack()
    {
        TempProgramFolder folder;
        const QString program = ProgramName("first");
        const QString root = QFileInfo(folder.path()).canonicalFilePath();
        folder.writeFile("tmp/leftover/old.part", "old");
        const QString planted = ".cache/" + program + "/" + program + "/QtWebEngine/Default/Cache/planted-by-test";
        folder.writeFile(planted, "cache");
        platform::WriteUserValue(program, "cachePath", folder.filePath(".cache/" + program + "/"));

        QByteArray output;
        const int code = RunProgram(
            folder, "[Type]\nProgram=" + program.toUtf8() + "\n[Flag]\nLogFlag=true\nWebCacheFlag=true\n", &output);
        QVERIFY2(code == 0, output.constData());

        // The log (on by Flag/LogFlag) shows the start and the main window closed on the request.
        const QStringList logs = QDir(folder.filePath("log")).entryList(QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(QRegularExpression("^\\d\\d-\\d\\d-\\d\\d$").match(logs[0]).hasMatch());
        const QByteArray log = folder.readFile("log/" + logs[0]);
        QVERIFY2(log.contains("client start, program[" + program.toUtf8() + "]"), log.constData());
        QVERIFY2(log.contains("termination requested, closing window[BrisvaneClass]"), log.constData());
        QVERIFY2(log.contains("client exit"), log.constData());

        // User settings completed, work folders made beside the program.
        QSettings config(folder.filePath("Config.ini"), QSettings::IniFormat);
        QCOMPARE(config.allKeys().size(), 30);
        QCOMPARE(QFileInfo(config.value("PicAccessInfo/Path").toString()).canonicalFilePath(), root + "/Picture");
        QCOMPARE(QFileInfo(config.value("RecordConfig/RecPath").toString()).canonicalFilePath(), root + "/Record");
        QCOMPARE(QFileInfo(config.value("TemporaryFolder/VideoShopRecPath").toString()).canonicalFilePath(),
            root + "/VideoShopTemporaryFolder");
        QCOMPARE(config.value("Evaluate/SnapPath").toString(), QString());
        QVERIFY(QFileInfo(folder.filePath("SnapPicture")).isDir());

        // "./tmp" emptied, the web cache cleared and its flag written back.
        QVERIFY(QFileInfo(folder.filePath("tmp")).isDir());
        QVERIFY(QDir(folder.filePath("tmp")).isEmpty());
        // The page view makes a new cache at once, so only what was there before must be gone.
        QVERIFY(!QFileInfo::exists(folder.filePath(planted)));
        QSettings local(folder.filePath("Localcfg.ini"), QSettings::IniFormat);
        QCOMPARE(local.value("Flag/WebCacheFlag").toString(), QStringLiteral("false"));

        QVERIFY(!SegmentExists(program));
    }

    // The demo as scripts/run starts it: devplatform's settings (which keep the client's log), and a
    // user who logs in on its page and inspects a channel (the inspection view logs the pane it
    // selects), then closes the client. The terminal shows neither the client's debug lines (they
    // are in its log file) nor a web page left behind the web profile at exit.
    void demoStartAndCloseKeepTheDebugLinesInTheLog()
    {
        TempProgramFolder folder;
        const QString program = ProgramName("demo");
        devplatform::DevPlatform platform;
        QVERIFY(platform.Start(0));
        QFile pageScript(QStringLiteral(NIMBREL_DEVPLATFORM_PAGES "/devplatform.js"));
        QVERIFY(pageScript.open(QIODevice::ReadOnly));
        const char *const user = R"(
;(function () {
    if (location.hash.indexOf('#/login') !== 0)
        return;
    const step = setInterval(function () {
        if (!window.devplatform || !devplatform.ready)
            return;
        clearInterval(step);
        document.getElementById('password').value = 'demo';
        document.getElementById('loginButton').click();
        const opened = setInterval(function () {
            if (devplatform.loginState !== 'loggedIn')
                return;
            if (devplatform.route() !== '/evaluation/#/client/videoShop')
                devplatform.switchModule('/evaluation/#/client/videoShop');
            if (!document.querySelector('[data-channel]'))
                return;
            clearInterval(opened);
            document.querySelector('[data-channel]').click();
            Array.from(document.querySelectorAll('#moduleActions button'))
                .filter(function (b) { return b.textContent === 'Inspect channel'; })[0].click();
            fetch('/test/walked');
        }, 100);
    }, 100);
})();
)";
        QVERIFY(platform.SetReply(
            "/devplatform.js", { 200, pageScript.readAll().toStdString() + user, "application/javascript" }));
        // The views' pane layouts, as the build puts them beside the program.
        for (const char *layouts : { "VideoWndSplit.xml", "RecordWndSplit.xml" }) {
            QVERIFY(QFile::copy(QStringLiteral(NIMBREL_SHIPPED_DIR "/") + layouts, folder.filePath(layouts)));
        }
        QByteArray settings = QByteArray::fromStdString(platform.LocalcfgText());
        QVERIFY(settings.contains("Language=en\n"));
        settings.replace("Language=en\n", "Language=en\nProgram=" + program.toUtf8() + "\n");

        QByteArray output;
        const int code = RunProgram(folder, settings, &output, [&] {
            return platform.CountRequests("/test/walked") > 0
                && LogText(folder).contains("OnPlayWndSeclect, current Wnd dateTime:");
        });
        QVERIFY2(code == 0, output.constData());
        QVERIFY2(!output.contains("Release of profile requested"), output.constData());
        for (const QByteArray &line : output.split('\n'))
            QVERIFY2(!line.startsWith("OnPlayWndSeclect"), line.constData());
        QVERIFY(LogText(folder).contains("client exit"));
        QVERIFY(!SegmentExists(program));
    }

    void noLogFileWithoutTheFlag()
    {
        TempProgramFolder folder;
        const QString program = ProgramName("quiet");
        QByteArray output;
        const int code = RunProgram(folder, "[Type]\nProgram=" + program.toUtf8() + "\n", &output);
        QVERIFY2(code == 0, output.constData());
        QVERIFY(QFile::exists(folder.filePath("Config.ini")));
        QVERIFY(!QFileInfo::exists(folder.filePath("log")));
        QVERIFY(!SegmentExists(program));
    }
};

QTEST_GUILESS_MAIN(TestStartupRun)
#include "test_startup_run.moc"
