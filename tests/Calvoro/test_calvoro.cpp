#include "Calvoro/CalvoroPrcoessManagerObj.h"
#include "TempProgramFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestCalvoro : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempProgramFolder> m_folder;

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        m_folder->writeFile("Config.ini", "[Calvoro]\nProcessId=4242\nSipUrl=sip.example\nSipPort=5082\n");
    }

    void loginAndLogoutLinesReachTheProgram()
    {
        QLocalServer::removeServer("Calvoro");
        CalvoroPrcoessManagerObj intercom;
        intercom.SetLoginInfo("platform", "cloud", "13800000000");
        QCOMPARE(intercom.LoginLine(), QByteArray("platform cloud 13800000000"));

        QLocalSocket program;
        program.connectToServer("Calvoro");
        QVERIFY(program.waitForConnected(5000));
        QTRY_VERIFY_WITH_TIMEOUT(intercom.HasConnection(), 5000);
        intercom.SendLoginInfo();
        QVERIFY(program.waitForReadyRead(5000));
        QCOMPARE(program.readAll(), QByteArray("platform cloud 13800000000"));
        intercom.DealWithLoginOut();
        QVERIFY(program.waitForReadyRead(5000));
        QCOMPARE(program.readAll(), QByteArray("DealWithLoginOut"));
    }

    void stoppingForgetsTheProcessIdAndKeepsTheSipSettings()
    {
        CalvoroPrcoessManagerObj intercom;
        intercom.StopProcess();
        QSettings file(m_folder->filePath("Config.ini"), QSettings::IniFormat);
        QCOMPARE(file.value("Calvoro/ProcessId").toInt(), -1);
        QCOMPARE(file.value("Calvoro/SipUrl").toString(), QString("sip.example"));
        QVERIFY(!intercom.IsProcessRunning());
    }
};

QTEST_MAIN(TestCalvoro)
#include "test_calvoro.moc"
