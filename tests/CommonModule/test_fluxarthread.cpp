#include "CommonModule/FluxarThread.h"
#include "CommonModule/LocalConfig.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/Sim.h"
#include "TempProgramFolder.h"

#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>

class FluxarThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialisesOnItsOwnThreadAndReportsOnceOnTheGuiThread();
    void destructionWaitsForTheRunToEnd();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

void FluxarThreadTest::initTestCase()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_folder->writeFile("Localcfg.ini", "[ZylOpen]\nHost=open.zyl.test\nPort=8443\n[Flag]\nLogFlag=TRUE\n");
    // The deployment settings are read once per process, from the program folder.
    const ZylOpenAddress address = LocalConfig::Instance()->GetZylOpenAddress();
    QCOMPARE(address.host, QString("open.zyl.test"));
    QVERIFY(LocalConfig::Instance()->GetLogFlag());
}

void FluxarThreadTest::init()
{
    Fluxar::sim::Reset();
    vbl::sim::ClearJournal();
}

void FluxarThreadTest::cleanup() { Fluxar::sim::Reset(); }

void FluxarThreadTest::initialisesOnItsOwnThreadAndReportsOnceOnTheGuiThread()
{
    Fluxar::sim::HoldInitApi(true);
    FluxarThread thread(this);

    std::mutex idMutex;
    std::thread::id runThreadId;
    connect(
        &thread, &QThread::started, &thread,
        [&] {
            std::lock_guard<std::mutex> lock(idMutex);
            runThreadId = std::this_thread::get_id();
        },
        Qt::DirectConnection);
    QList<QThread *> reportThreads;
    QList<bool> reportValues;
    // The report is emitted on the start thread and queued to this one; the receiver is this
    // function's own, so that a report still on its way when a check fails dies with it.
    QObject receiver;
    connect(&thread, &FluxarThread::sgnInitFluxarFinshed, &receiver, [&](bool value) {
        reportThreads << QThread::currentThread();
        reportValues << value;
    });

    thread.start(QThread::InheritPriority);
    // The library is still setting up: no report yet, and the GUI thread is free.
    QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::InitApiWaiting(), 10000);
    QCoreApplication::processEvents();
    QVERIFY(reportThreads.isEmpty());
    QVERIFY(!thread.isFinished());

    Fluxar::sim::HoldInitApi(false);
    QTRY_COMPARE_WITH_TIMEOUT(reportThreads.size(), 1, 10000);
    QCOMPARE(reportThreads.first(), QCoreApplication::instance()->thread());
    QCOMPARE(reportValues.first(), true);
    QVERIFY(thread.wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(reportThreads.size(), 1);

    // The configured address and log flag reached the library, from the start thread.
    vbl::sim::JournalEntry initApi;
    QVERIFY(vbl::sim::LastCall("Fluxar::IFluxar::InitApi", &initApi));
    QCOMPARE(QString::fromStdString(initApi.args), QString("\"open.zyl.test\", 8443, \"\", true"));
    {
        std::lock_guard<std::mutex> lock(idMutex);
        QVERIFY(initApi.thread == runThreadId);
    }
    QVERIFY(initApi.thread != std::this_thread::get_id());
    QCOMPARE(vbl::sim::JournalCalls("Fluxar::"),
        (std::vector<std::string> { "Fluxar::IFluxar::GetInstance", "Fluxar::IFluxar::SetDeviceMap",
            "Fluxar::IFluxar::SetAudioDevice", "Fluxar::IFluxar::InitApi" }));
    QVERIFY(Fluxar::sim::IsApiInitialised());
}

void FluxarThreadTest::destructionWaitsForTheRunToEnd()
{
    Fluxar::sim::HoldInitApi(true);
    auto *thread = new FluxarThread;
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::InitApiWaiting(), 10000);
    Fluxar::sim::HoldInitApi(false);
    // Destroying a running QThread aborts the process; the destructor must wait for the run.
    delete thread;
    QVERIFY(Fluxar::sim::IsApiInitialised());
    QVERIFY(!Fluxar::sim::InitApiWaiting());
}

QTEST_MAIN(FluxarThreadTest)
#include "test_fluxarthread.moc"
