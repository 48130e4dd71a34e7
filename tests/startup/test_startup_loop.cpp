#include "TempProgramFolder.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

// Starts the built program again and again where no D-Bus session bus exists, on the X server
// (where the accessibility bridge runs), and ends each run from outside with SIGTERM once its
// main window is shown: every start must reach the window, and every run must leave in order.
// NIMBREL_STARTUP_RUNS sets the number of runs (3; the sanitizer build runs more). The program is
// installed once, as a user's stays where it is between starts; each run has a program name of
// its own. (Its skin is some 450 files, which took a disk kept busy by other writers 10 to 17 s
// to copy: one copy a run made ten runs outlast the test function's 300 s.)
class TestStartupLoop : public QObject
{
    Q_OBJECT

private slots:
    void everyStartReachesTheWindowAndLeaves()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "no X server: ctest runs this test through own_screen.sh");
        const int asked = qEnvironmentVariableIntValue("NIMBREL_STARTUP_RUNS");
        const int runs = asked > 0 ? asked : 3;
        TempProgramFolder folder;
        const QString binary
            = folder.installProgram(QStringLiteral(NIMBREL_BINARY), QStringLiteral("Nimbrel"), NIMBREL_SKIN_DIR);
        QVERIFY(!binary.isEmpty());
        for (int run = 1; run <= runs; ++run) {
            const QString program = QStringLiteral("NimbrelLoop%1x%2").arg(QCoreApplication::applicationPid()).arg(run);
            folder.writeFile("Localcfg.ini", "[Type]\nProgram=" + program.toUtf8() + "\n[Flag]\nLogFlag=true\n");

            QProcess client;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.remove("DBUS_SESSION_BUS_ADDRESS");
            env.remove("XDG_RUNTIME_DIR");
            env.remove("AT_SPI_BUS_ADDRESS");
            // The start and the exit are read from the client's log lines, which it copies to its
            // standard error when asked.
            env.insert("NIMBREL_LOG_STDERR", "1");
            // In a sanitizer build: memory errors end the run, but leaks are not looked for in the whole program. The
            // web engine and the GL libraries it unloads leave blocks LeakSanitizer cannot attribute; the client's own
            // code is leak-checked by its unit tests.
            if (env.contains("ASAN_OPTIONS"))
                env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
            client.setProcessEnvironment(env);
            client.setProcessChannelMode(QProcess::MergedChannels);
            client.setWorkingDirectory(QDir::tempPath());
            client.start(binary, QStringList());
            QVERIFY(client.waitForStarted());

            QByteArray output;
            const bool shown = QTest::qWaitFor(
                [&] {
                    output += client.readAll();
                    return output.contains("main window shown") || client.state() == QProcess::NotRunning;
                },
                180000);
            if (!shown || !output.contains("main window shown")) {
                client.kill();
                client.waitForFinished();
                QFAIL(qPrintable(QStringLiteral("run %1 did not reach its main window:\n").arg(run)
                    + QString::fromLocal8Bit(output + client.readAll())));
            }

            ::kill(pid_t(client.processId()), SIGTERM);
            if (!client.waitForFinished(120000)) {
                client.kill();
                client.waitForFinished();
                QFAIL(qPrintable(QStringLiteral("run %1 did not leave on SIGTERM:\n").arg(run)
                    + QString::fromLocal8Bit(output + client.readAll())));
            }
            output += client.readAll();
            QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, output.constData());
            QVERIFY2(output.contains("client exit"), output.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupLoop)
#include "test_startup_loop.moc"
