// The access-control expander's offline-log sync under ThreadSanitizer: syncs start on the
// expander's thread while their stops come from the library's thread (the module's end events and
// refusals) and from a thread of the host's own, and the library reports sub-controller states
// meanwhile. Any data race or lock-order inversion ends the run.

#include "KeltoLogic/IAccessControlLogic.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "TempFolder.h"
#include "UICommonModule/TreeView/ACSTreeModelExpand.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const char *const kMap = R"({"devices":[
  {"deviceId":"ACU","address":"127.0.1.12","port":37777,"user":"","password":"",
   "accessControl":{"model":"ACU-MASTER-4","answerDelayMs":1,"subControllers":[
     {"index":0,"name":"Main","doors":[{"door":0}]},{"index":1,"name":"Wing","doors":[{"door":1}]},
     {"index":2,"name":"Yard","doors":[{"door":2}]}]}}]})";

const char *const kOrganization = R"(<Organization>
  <Group id="1" parent="-1" name="Chain"/>
  <Device id="12" group="1" name="Controller" address="127.0.1.12" port="37777" type="12"/>
  <Channel id="40" device="12" name="Door A" number="0" kind="6"/>
  <Channel id="41" device="12" name="Door B" number="1" kind="6"/>
  <Channel id="42" device="12" name="Door C" number="2" kind="6"/>
</Organization>)";

template <class Done> bool Spin(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

TEST(AccessSyncThreads, StopsFromOtherThreadsKeepTheSyncBooksWhole)
{
    int argc = 1;
    char name[] = "access_sync_threads";
    char *argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    qRegisterMetaType<int64_t>("int64_t");
    TempFolder folder;
    folder.Write("Devices.json", kMap);
    folder.Write("Organization.xml", kOrganization);
    KeltoLogic::sim::Reset();
    int entity = 0; // the library only keeps the platform entity it is given
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    logic->SetDeviceMap(folder.File("Devices.json").c_str());
    ASSERT_EQ(logic->Init(reinterpret_cast<Vantel::IVantelEntity *>(&entity), "default"), 0);
    auto *org = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
    auto *access = static_cast<KeltoLogic::IAccessControlLogic *>(logic->GetLogicMdl(6));
    org->LoadOrganization(folder.File("Organization.xml").c_str());
    KeltoLogic::sim::WaitDelivered();
    {
        KeltoModel::ACSTreeModelExpand expander(org, access, nullptr, nullptr, 10);
        std::atomic<int> finished { 0 };
        QObject::connect(&expander, &KeltoModel::ACSTreeModelExpand::SignalSyncSubOfflineLogFinshed,
            [&finished](int64_t) { ++finished; });
        org->LoginDevice(12);
        ASSERT_TRUE(Spin([&] { return expander.IsSubControlOnline(12, 2); }));

        // Index 1 ends by the module's event, index 2 hangs until the host's thread stops it.
        KeltoLogic::sim::SetLogSyncOutcome(12, 2, KeltoLogic::sim::LOG_SYNC_HANGS);
        std::atomic<bool> reporting { true };
        std::thread reporter([&reporting] {
            while (reporting) {
                KeltoLogic::sim::ReportSubControllerStates(12, { 0 }, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (int round = 1; round <= 30; ++round) {
            if (round == 15)
                KeltoLogic::sim::SetLogSyncOutcome(12, 1, KeltoLogic::sim::LOG_SYNC_REFUSED);
            ASSERT_TRUE(expander.StartSyncOfflineLog(12));
            std::thread stopper([&expander] { emit expander.SignalStopSyncSubOfflineLog(12, 2, true); });
            // Refused again while it runs: the stops reach the books on this thread only.
            ASSERT_TRUE(Spin([&] {
                if (finished >= round)
                    return true;
                EXPECT_FALSE(expander.StartSyncOfflineLog(12));
                return false;
            }));
            stopper.join();
            EXPECT_EQ(finished, round);
        }
        reporting = false;
        reporter.join();
    }
    KeltoLogic::KeltoLogic::UnInstance();
}
