#include "Calvoro/CalvoroPrcoessManagerObj.h"
#include "TempProgramFolder.h"
#include "platform/Processes.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

const char kProgram[] = "Calvoro";

// What the stand-in shows of a line it received: its SHA-256, first 16 hex digits.
QByteArray Digest(const QByteArray &line)
{
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(16);
}

qint64 RecordedId()
{
    QSettings file("./Config.ini", QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    return file.value("Calvoro/ProcessId", -1).toLongLong();
}

} // namespace

class TestCalvoro : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempProgramFolder> m_folder;
    QByteArray m_previousTmp;

    QByteArray Log() const { return m_folder->readFile("log/Calvoro.log"); }
    int LogCount(const QByteArray &text) const { return Log().count(text); }
    // Ends the program the object started and waits until the object has seen the end.
    static void Kill(qint64 pid) { QVERIFY(platform::EndProcess(pid, kProgram)); }

private slots:
    void init()
    {
        m_folder.reset(new TempProgramFolder());
        // Folders named in Chinese and with an emoji, which the intercom program's rewrite keeps.
        m_folder->writeFile("Config.ini",
            "[Calvoro]\nProcessId=-1\nSipUrl=sip.example\nSipPort=5082\n[PicAccessInfo]\nPath=D:/\xE5\x9B\xBE\xE7\x89\x87\n"
            "[Evaluate]\nSnapPath=D:/\xF0\x9F\x93\xB7 snaps\n");
        // The local socket lives in the temporary folder: each test's own, whatever runs beside.
        m_previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_folder->path()));
    }
    void cleanup()
    {
        qputenv("TMPDIR", m_previousTmp);
        m_folder.reset();
    }

    // The login reaches the program on its input, never on its command line; later lines go over
    // the socket, exactly as bytes without a terminator.
    void loginGoesOnTheProgramsInput()
    {
        CalvoroPrcoessManagerObj intercom;
        QVERIFY(intercom.IsListening());
        QVERIFY(!intercom.IsProcessRunning());
        intercom.SetLoginInfo("platform-token", "cloud-token", "13800000000");
        QCOMPARE(intercom.LoginLine(), QByteArray("platform-token cloud-token 13800000000"));
        intercom.StartProcess();
        QTRY_VERIFY_WITH_TIMEOUT(intercom.HasConnection(), 10000);
        const qint64 pid = intercom.StartedProcessId();
        QVERIFY(pid > 0);
        QTRY_COMPARE(RecordedId(), pid);
        QVERIFY(intercom.IsProcessRunning());
        QSettings written(QStringLiteral("./Config.ini"), QSettings::IniFormat);
        written.setIniCodec("UTF-8");
        QCOMPARE(written.value("PicAccessInfo/Path").toString(), QStringLiteral("D:/图片"));
        QCOMPARE(written.value("Evaluate/SnapPath").toString(), QString::fromUtf8("D:/\xF0\x9F\x93\xB7 snaps"));

        QVERIFY(Log().contains("started with 0 arguments"));
        QVERIFY(Log().contains("login from standard input: 3 fields, " + Digest(intercom.LoginLine())));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        QVERIFY(!commandLine.readAll().contains("token"));
        QVERIFY(!Log().contains("token")); // the stand-in keeps secrets out of its log too

        intercom.DealWithLoginOut();
        QTRY_COMPARE(LogCount("received logout"), 1);
        intercom.SetLoginInfo("second-token", "cloud-2", "13900000000");
        intercom.SendLoginInfo();
        QTRY_COMPARE(LogCount("received login: " + Digest("second-token cloud-2 13900000000")), 1);

        // A second start while the program runs only tells it of the login.
        intercom.StartProcess();
        QTRY_COMPARE(LogCount("received login: "), 2);
        QCOMPARE(intercom.StartedProcessId(), pid);

        // Exit: the id goes back to -1 and nothing starts again.
        intercom.StopProcess();
        QCOMPARE(RecordedId(), -1);
    }

    // Another process of this user gets nothing on the socket; a live intercom program that
    // Config.ini records (one an earlier client left running) is told the login.
    void onlyTheIntercomProgramIsTold()
    {
        QProcess earlier;
        earlier.setProgram(CalvoroPrcoessManagerObj::ProgramPath());
        earlier.start();
        earlier.closeWriteChannel();
        QVERIFY(earlier.waitForStarted());
        QTRY_COMPARE(RecordedId(), earlier.processId());

        CalvoroPrcoessManagerObj intercom;
        QLocalSocket stranger;
        stranger.connectToServer("Calvoro");
        QVERIFY(stranger.waitForConnected(5000));
        QTRY_VERIFY(stranger.state() == QLocalSocket::UnconnectedState);

        QVERIFY(intercom.IsProcessRunning());
        // The program reconnects to the new server by itself.
        QTRY_VERIFY_WITH_TIMEOUT(intercom.HasConnection(), 10000);
        intercom.SetLoginInfo("t", "z", "p");
        intercom.SendLoginInfo();
        QTRY_COMPARE(LogCount("received login: " + Digest("t z p")), 1);
        QCOMPARE(intercom.StartedProcessId(), 0);

        // A recorded id of a live process running another program counts as not running.
        QSettings("./Config.ini", QSettings::IniFormat)
            .setValue("Calvoro/ProcessId", QCoreApplication::applicationPid());
        QVERIFY(!intercom.IsProcessRunning());
        earlier.kill();
        earlier.waitForFinished();
    }

    // After a long run the program starts again at once.
    void restartAtOnceAfterALongRun()
    {
        CalvoroRestartPolicy policy;
        policy.longRunMs = 1000;
        // A restart after the delay would come long after the test's wait for it.
        policy.firstDelayMs = 120000;
        CalvoroPrcoessManagerObj intercom(nullptr, policy);
        intercom.SetLoginInfo("t", "z", "p");
        intercom.StartProcess();
        QTRY_VERIFY(RecordedId() > 0);
        QTest::qWait(policy.longRunMs + 100);
        const qint64 pid = intercom.StartedProcessId();
        Kill(pid);
        QTRY_VERIFY_WITH_TIMEOUT(intercom.StartedProcessId() != 0 && intercom.StartedProcessId() != pid, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(RecordedId() == intercom.StartedProcessId(), 10000);
        QTRY_COMPARE(LogCount("login from standard input: 3 fields"), 2);
    }

    // Ends soon after the start: each restart waits longer, Calvoro/ProcessId -1 meanwhile; after
    // too many in a row no start follows, until a new login.
    void quickEndsBackOffAndStop()
    {
        CalvoroRestartPolicy policy;
        policy.longRunMs = 60000;
        policy.firstDelayMs = 300;
        policy.maxDelayMs = 600;
        policy.maxQuickEnds = 4;
        CalvoroPrcoessManagerObj intercom(nullptr, policy);
        intercom.SetLoginInfo("t", "z", "p");
        intercom.StartProcess();
        QTRY_VERIFY(RecordedId() > 0);
        for (int wait : { 300, 600, 600 }) {
            const qint64 pid = intercom.StartedProcessId();
            QElapsedTimer timer;
            timer.start();
            Kill(pid);
            QTRY_VERIFY(RecordedId() == -1 && intercom.StartedProcessId() == 0);
            QTRY_VERIFY_WITH_TIMEOUT(intercom.StartedProcessId() != 0, 5000);
            QVERIFY2(timer.elapsed() >= wait, qPrintable(QString::number(timer.elapsed())));
            QTRY_VERIFY_WITH_TIMEOUT(RecordedId() == intercom.StartedProcessId(), 10000);
        }
        Kill(intercom.StartedProcessId());
        QTRY_COMPARE(RecordedId(), qint64(-1));
        QTest::qWait(1000);
        QCOMPARE(RecordedId(), qint64(-1));
        QCOMPARE(intercom.StartedProcessId(), 0);

        intercom.SetLoginInfo("t", "z", "p");
        intercom.StartProcess();
        QTRY_VERIFY(RecordedId() > 0);
    }

    // Deleting the object (the client's exit) ends the program it started; the id stays -1.
    void exitEndsTheProgram()
    {
        qint64 pid = 0;
        {
            CalvoroPrcoessManagerObj intercom;
            intercom.SetLoginInfo("t", "z", "p");
            intercom.StartProcess();
            QTRY_VERIFY(RecordedId() > 0);
            pid = intercom.StartedProcessId();
            intercom.StopProcess();
        }
        QVERIFY(!platform::IsProcessRunning(pid, kProgram));
        QTest::qWait(300);
        QCOMPARE(RecordedId(), qint64(-1));
        QSettings file("./Config.ini", QSettings::IniFormat);
        QCOMPARE(file.value("Calvoro/SipUrl").toString(), QString("sip.example"));
    }
};

QTEST_MAIN(TestCalvoro)
#include "test_calvoro.moc"
