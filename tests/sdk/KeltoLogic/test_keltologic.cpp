/*
 * Exercises the simulated logic library through its client interfaces: the entry object and its
 * modules, organisation requests, decoder logins, TV walls, the files it keeps, its observers and
 * the payload layouts. Most tests write input files into a temporary folder, call the fixture's
 * Start, make requests, wait for the numbered answers on the observer and then compare getters,
 * answers or file text. Requests return at once and the library thread does the work, so a test
 * waits for an answer before it reads the outcome. Tests that start the library twice take the
 * observer off in between, because Start adds it again.
 */
#include "Harlo/Harlo.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "KeltoLogic/Sim.h"
#include "LogicFixture.h"
#include "TempFolder.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using KeltoLogic::LogicMessage;
using logictest::Observer;
using logictest::Seen;
using namespace std::chrono_literals;

// The demo decoder of these tests and its neighbours in the device map.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"right",
   "decoder":{"kind":7,"model":"ND-1","videoInputs":4,"present":[0,2],"outputs":["HDMI 1","HDMI 2","HDMI 3","HDMI 4"],
              "alarmInputs":2,"alarmOutputs":1,"answerDelayMs":30,
              "walls":[{"id":1,"name":"Map wall","screens":[{"id":"1-1","name":"S","cells":[0,0,0,0],
                        "outputs":[{"name":"HDMI 1","number":0}]}]}]}},
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"right",
   "decoder":{"kind":8,"model":"MX-1","outputs":["O1","O2"],"freeWindows":true,"answerDelayMs":10,"infoEveryMs":40}},
  {"deviceId":"SER-OFF","address":"127.0.0.13","port":37777,"online":false,"decoder":{"kind":7,"answerDelayMs":10}},
  {"deviceId":"CAM","address":"127.0.0.14","port":37777,"channels":[{"channel":1,"live":"a.mp4"}]}
]})";

// Group 1 and region 1 are named as parents but not listed: they are the roots, which the module
// supplies itself. The largest id is 31, so the next entry added gets 32.
const char *const kOrganization = R"(<?xml version="1.0"?>
<Organization>
  <Group id="2" parent="1" name="Shops"/>
  <Group id="3" parent="2" name="Harbour Street"/>
  <Region id="4" parent="1" name="Floor"/>
  <Device id="10" group="3" name="Camera" address="127.0.0.14" port="37777" type="1" category="0"/>
  <Device id="11" group="3" name="Recorder" address="127.0.0.9" port="37777" type="2"/>
  <Device id="12" group="2" name="Old NVD" address="10.0.0.1" port="37777" type="7"/>
  <Device id="13" group="2" name="Matrix" address="10.0.0.2" port="37777" type="8"/>
  <Device id="14" group="2" name="Screens" address="10.0.0.3" port="37777" type="9"/>
  <Channel id="20" device="10" region="4" name="Door" number="0" kind="1"/>
  <Channel id="21" device="11" region="4" name="Till" number="0" kind="3"/>
  <Emap id="30" parent="-1" group="3" region="4" name="Plan"/>
  <Emap id="31" parent="30" group="3" region="4" name="Detail"/>
</Organization>
)";

using KeltoLogicTest = logictest::LogicTest;

TEST_F(KeltoLogicTest, ModulesOnlyAfterInitWithAnEntity)
{
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    // Repeated calls hand out one object. Its modules stay null until Init has succeeded, so a
    // client cannot fetch them earlier.
    EXPECT_EQ(logic, KeltoLogic::KeltoLogic::Instance());
    EXPECT_EQ(logic->GetLogicMdl(1), nullptr);
    // A null entity is refused and leaves the library as it was, without modules.
    EXPECT_EQ(logic->Init(nullptr, "default"), -1);
    EXPECT_EQ(logic->GetLogicMdl(1), nullptr);

    // The path is set before Init, the order Start keeps too. Nothing here creates the file, and
    // Init succeeds all the same.
    logic->SetDeviceMap("/somewhere/Devices.json");
    EXPECT_EQ(KeltoLogic::sim::DeviceMapPath(), "/somewhere/Devices.json");
    EXPECT_EQ(logic->Init(entity, "default"), 0);
    EXPECT_EQ(KeltoLogic::sim::InitEntity(), entity);
    EXPECT_EQ(KeltoLogic::sim::InitName(), "default");
    // The number picks the interface: 1 is the organisation module, 4 the TV-wall module, and 2
    // has nothing behind it.
    EXPECT_NE(dynamic_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1)), nullptr);
    EXPECT_NE(dynamic_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4)), nullptr);
    EXPECT_EQ(logic->GetLogicMdl(2), nullptr);

    // UnInit takes the modules away but leaves the entry object usable; it takes UnInstance to
    // remove the object itself.
    EXPECT_EQ(logic->UnInit(), 0);
    EXPECT_EQ(logic->GetLogicMdl(1), nullptr);
    KeltoLogic::KeltoLogic::UnInstance();
    EXPECT_FALSE(KeltoLogic::sim::InstanceExists());
}

TEST_F(KeltoLogicTest, StartSequenceOfTheClientAndTheReloadAnswerOnTheLibraryThread)
{
    folder.Write("present.xml", "<Organization/>");
    // With false the fixture does not load anything, so the answers compared below come from this
    // test's own loads.
    Start(false);
    // Start has already added this observer. A second registration is refused, so a message still
    // reaches it once.
    EXPECT_EQ(org->AddObserver(&observer), -1);
    EXPECT_EQ(org->AddObserver(nullptr), -1);
    EXPECT_EQ(org->SetDefaultName("", "x"), -1);
    EXPECT_EQ(org->LoadOrganization(OrganizationFile().c_str()), 0); // first start: an empty organisation
    EXPECT_EQ(org->LoadOrganization(folder.File("present.xml").c_str()), 0);
    EXPECT_EQ(org->LoadOrganization(folder.Path().c_str()), 0); // not a file: the answer fails
    // A return of 0 means that the request was accepted; whether the load worked comes in its 1002
    // answer. The empty path is refused at the call and gets no answer, so four calls make three
    // answers.
    EXPECT_EQ(org->LoadOrganization(""), -1);
    KeltoLogic::sim::WaitDelivered();

    EXPECT_EQ(KeltoLogic::sim::DefaultNames().front(),
        (std::pair<std::string, std::string>("DefaultGroup", "Default group")));
    EXPECT_TRUE(KeltoLogic::sim::OrganizationModuleInitialised());
    EXPECT_EQ(KeltoLogic::sim::WallOrganization(), org);
    // The path of the last accepted request is kept although that load failed, and the refused
    // empty path did not replace it.
    EXPECT_EQ(KeltoLogic::sim::OrganizationPath(), folder.Path());
    std::vector<std::string> answers;
    for (const Seen &seen : observer.Events()) {
        answers.push_back(seen.Text());
        EXPECT_TRUE(seen.response);
        EXPECT_EQ(seen.thread, KeltoLogic::sim::LibraryThreadId());
        EXPECT_NE(seen.thread, std::this_thread::get_id());
    }
    // Code and result of each answer: the last one is the folder, which could not be loaded as a
    // file.
    EXPECT_EQ(answers, (std::vector<std::string> { "1002 0", "1002 0", "1002 1" }));
    // SetUp cleared the journal, so its first entry of this name is the first default name that
    // Start sets.
    EXPECT_EQ(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::SetDefaultName").front(),
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"DefaultGroup\", \"Default group\")");
}

// A request returns at once; its change takes effect on the library thread just before its
// answer, and the answers come in the order of the requests.
TEST_F(KeltoLogicTest, AnswersFollowTheRequestsOnTheLibraryThread)
{
    folder.Write("Organization/Organization.xml", kOrganization);
    Start();
    observer.Clear();
    // The block has to be set before the message is posted, or the callback could return before
    // the requests below are made. While it is set, the observer keeps the library thread waiting
    // inside the callback and no request can run.
    observer.BlockCallbacks(true);
    ASSERT_TRUE(KeltoLogic::sim::PostNotify(1, LogicMessage()));
    observer.WaitInside(); // the library thread is busy now

    EXPECT_EQ(org->ModifyGroup(3, "Harbour St."), 0);
    // Still the old name: a getter shows what the library thread has applied, not what has been
    // asked for.
    KeltoLogic::GroupInfo_t group;
    ASSERT_EQ(org->GetGroup(3, group), 0);
    EXPECT_EQ(group.strName, "Harbour Street");
    // Accepted here and refused later: no group has the id 999, which shows as result 1 in the
    // answer.
    EXPECT_EQ(org->ModifyGroup(999, "nobody"), 0);
    EXPECT_EQ(org->MoveGroup(2, 3), 0); // into its own subtree
    EXPECT_EQ(org->MoveGroup(3, -1), 0);
    EXPECT_EQ(org->ModifyChannel(20, "Front door"), 0);
    EXPECT_EQ(org->MoveEmap(31, 2), 0);
    EXPECT_EQ(org->MoveRegionEmap(30, 1), 0);
    // A missing name is refused at the call itself, so the eight requests give seven answers.
    EXPECT_EQ(org->ModifyGroup(3, nullptr), -1);
    observer.BlockCallbacks(false);
    KeltoLogic::sim::WaitDelivered();

    std::vector<std::string> answers;
    for (const Seen &seen : observer.Events()) {
        // The notification that held the thread is recorded as well once the block is lifted, but
        // it answers no request.
        if (!seen.response)
            continue;
        answers.push_back(seen.Text() + " " + std::to_string(seen.id));
        EXPECT_EQ(seen.thread, KeltoLogic::sim::LibraryThreadId());
    }
    // Code, result and id. A refused request does not disturb the ones behind it: group 2 cannot
    // move below its own child 3, yet group 3 then moves to the top.
    EXPECT_EQ(answers,
        (std::vector<std::string> {
            "1007 0 3", "1007 1 999", "1008 1 2", "1008 0 3", "1029 0 20", "1035 0 31", "1035 0 30" }));
    // Both kinds of move share the code 1035. The flag in the payload tells the move to a group
    // (map 31) from the move to a region (map 30).
    const std::vector<Seen> moved = observer.Events(KeltoLogic::LOGIC_CODE_EMAP_MOVED);
    EXPECT_TRUE(moved.at(0).moveToGroup);
    EXPECT_FALSE(moved.at(1).moveToGroup);

    ASSERT_EQ(org->GetGroup(3, group), 0);
    EXPECT_EQ(group.strName, "Harbour St.");
    EXPECT_EQ(group.iParentId, -1);
    std::vector<std::int64_t> top;
    org->GetChildGroupIds(-1, top);
    // Group 3 has left group 2 and now stands beside the root group.
    EXPECT_EQ(top, (std::vector<std::int64_t> { 1, 3 }));
    KeltoLogic::EmapInfo_t emap;
    ASSERT_EQ(org->GetEmap(31, emap), 0);
    // Map 31 hung below map 30. Moved to a group, it leaves that map and becomes a top map of
    // group 2.
    EXPECT_EQ(emap.iParentId, -1);
    EXPECT_EQ(emap.iGroupId, 2);
    ASSERT_EQ(org->GetGroup(2, group), 0);
    EXPECT_EQ(group.setEmapIds, (std::set<std::int64_t> { 31 }));
    KeltoLogic::RegionInfo_t region;
    ASSERT_EQ(org->GetRegion(1, region), 0);
    // The file gives region 1 no name, so it shows the default name set in Start.
    EXPECT_EQ(region.strName, "Default region");
    EXPECT_EQ(region.setEmapIds, (std::set<std::int64_t> { 30 }));
}

// A scripted answer replaces the library's own outcome for one request of its code, so a client's
// handling of refusals, slow answers and lost answers can be tried.
TEST_F(KeltoLogicTest, ScriptedAnswersRefuseDelayOrDrop)
{
    folder.Write("Organization/Organization.xml", kOrganization);
    Start();
    observer.Clear();
    // The fields are the result to answer with, a delay in milliseconds and whether the request is
    // dropped. A script is used up by one request: the first ModifyChannel gets result 4, the
    // second succeeds.
    KeltoLogic::sim::ScriptAnswer(1029, { 4, 0, false });
    KeltoLogic::sim::ScriptAnswer(1007, { 0, 150, false });
    KeltoLogic::sim::ScriptAnswer(1017, { 0, 0, true });
    // The library thread is held until the test has looked: the change held back has not run
    // then, however long this thread took to look.
    observer.BlockCallbacks(true);
    ASSERT_TRUE(KeltoLogic::sim::PostNotify(1, LogicMessage()));
    observer.WaitInside();
    // Taken before the requests, so the time measured up to the answer cannot come out shorter
    // than the scripted delay.
    const auto asked = std::chrono::steady_clock::now();
    org->ModifyChannel(20, "Not allowed");
    org->ModifyGroup(2, "Later");
    org->AddDevice(1, 0, "Lost", "127.0.0.11", 37777, "admin", "right", 1, 0);
    org->ModifyChannel(20, "Allowed");

    KeltoLogic::GroupInfo_t group;
    org->GetGroup(2, group);
    EXPECT_EQ(group.strName, "Shops"); // not yet
    observer.BlockCallbacks(false);
    // The delayed rename is the last answer expected, so the others are in once it has come.
    ASSERT_TRUE(observer.WaitCode(1007));
    std::vector<std::string> answers;
    for (const Seen &seen : observer.Events()) {
        if (seen.response)
            answers.push_back(seen.Text());
    }
    // The rename was asked for second and answers last: its delay does not hold up the requests
    // behind it. The dropped add leaves no 1017 at all.
    EXPECT_EQ(answers, (std::vector<std::string> { "1029 4", "1029 0", "1007 0" }));
    EXPECT_GE(observer.Events(1007).at(0).at - asked, 150ms);
    org->GetGroup(2, group);
    EXPECT_EQ(group.strName, "Later");
    KeltoLogic::ChannelInfo_t channel;
    org->GetChannelInfo(20, channel);
    EXPECT_EQ(channel.strName, "Allowed");
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    org->GetDeviceIds(devices);
    EXPECT_EQ(devices.size(), 5u); // the dropped add never happened
}

// The file is rewritten after each change, without accounts, and reads back the same.
TEST_F(KeltoLogicTest, TheOrganisationFileKeepsEveryChangeButNoPassword)
{
    folder.Write("Devices.json", kMap);
    folder.Write("Organization/Organization.xml", kOrganization);
    Start();
    const std::int64_t added = AddDecoder("127.0.0.11", "admin", "right");
    // AddDecoder returns once the login's outcome is known. The device data follows, and by then
    // the decoder's outputs belong to the organisation, which the check for HDMI 3 needs.
    ASSERT_TRUE(observer.WaitCode(KeltoLogic::LOGIC_CODE_DEVICE_DATA, added));
    EXPECT_EQ(added, 32); // one id counter after the largest in the file
    org->ModifyEmap(30, "Ground floor", "plan.png", "");
    org->MoveChannel(20, 1);
    org->ModifyRegion(1, "All shops");
    // This is the last of three changes and answers come in order, so the file is expected to hold
    // all three by now.
    ASSERT_TRUE(observer.WaitCode(KeltoLogic::LOGIC_CODE_REGION_MODIFIED));
    const std::string text = folder.Read("Organization/Organization.xml");
    EXPECT_FALSE(folder.Exists("Organization/Organization.xml.part"));
    // Both words were given to AddDecoder and neither occurs in kOrganization, so finding one
    // would mean that the account had been saved.
    EXPECT_EQ(text.find("right"), std::string::npos);
    EXPECT_EQ(text.find("admin"), std::string::npos);
    EXPECT_NE(text.find("<Region id=\"1\" parent=\"-1\" name=\"All shops\""), std::string::npos);
    // The root group keeps showing the module's default name.
    EXPECT_NE(text.find("<Group id=\"1\" parent=\"-1\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"HDMI 3\" number=\"2\" kind=\"2\""), std::string::npos); // learned at login

    // Flattens the fields that must survive saving and loading into one string, so two states can
    // be compared at once. Accounts are left out, as the file does not hold them. The parameter is
    // a copy, so clearing them does not touch the caller's organisation.
    auto withoutAccounts = [](KeltoLogic::sim::Organization organization) {
        for (KeltoLogic::DeviceInfo_t &device : organization.devices)
            device.strUserName.clear(), device.strPassword.clear();
        std::string text;
        for (const auto &device : organization.devices)
            text += std::to_string(device.iId) + device.strName + device.strAddress + std::to_string(device.iPort)
                + std::to_string(device.iType) + std::to_string(device.iGroupId)
                + std::to_string(device.setChannelIds.size()) + ";";
        for (const auto &channel : organization.channels)
            text += std::to_string(channel.iId) + channel.strName + std::to_string(channel.iRegionId)
                + std::to_string(channel.iKind) + std::to_string(channel.iNumber) + ";";
        for (const auto &group : organization.groups)
            text += std::to_string(group.iId) + group.strName + std::to_string(group.iParentId) + ";";
        for (const auto &region : organization.regions)
            text += std::to_string(region.iId) + region.strName + std::to_string(region.setChannelIds.size()) + ";";
        for (const auto &emap : organization.emaps)
            text += std::to_string(emap.iId) + emap.strName + std::to_string(emap.iParentId) + ";";
        return text;
    };
    const std::string before = withoutAccounts(KeltoLogic::sim::ReadOrganization());
    // Ends the first run. The observer is then taken off both modules and emptied, so that Start
    // can add it again and its wait for the load sees messages of the second run.
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    org->RemoveObserver(&observer);
    wall->RemoveObserver(&observer);
    observer.Clear();
    std::vector<std::string> lines;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    Start();
    // The library must be able to read its own file without logging a complaint.
    EXPECT_EQ(lines, std::vector<std::string>());
    EXPECT_EQ(withoutAccounts(KeltoLogic::sim::ReadOrganization()), before);
    KeltoLogic::DeviceInfo_t device;
    ASSERT_EQ(org->GetDeviceInfo(added, device), 0);
    EXPECT_EQ(device.strPassword, ""); // in memory only: the store's synchronisation brings it back
    EXPECT_FALSE(org->IsDeviceOnline(added)); // nothing logs in by itself
}

// A file that does not parse is put aside, logged once, and the module starts empty.
TEST_F(KeltoLogicTest, ABrokenOrganisationFileIsKeptAsideAndTheModuleStartsEmpty)
{
    // Each text comes with the beginning of the reason the log must give. The cases go from bad
    // syntax and a wrong root element to bad fields and then to bad links, such as groups 2 and 3
    // naming each other as parent.
    const std::vector<std::pair<const char *, const char *>> cases = {
        { "<Organization><Group id=\"2\"", "not XML" },
        { "<Organisation/>", "the root element is not \"Organization\"" },
        { "<Organization><Group id=\"x\"/></Organization>", "a Group has a bad \"id\"" },
        { "<Organization><Group id=\"2\"/><Group id=\"2\"/></Organization>", "two of Group have the id 2" },
        { "<Organization><Group id=\"2\" parent=\"3\"/><Group id=\"3\" parent=\"2\"/></Organization>",
            "a group hangs below a missing group or below itself" },
        { "<Organization><Device id=\"2\" group=\"7\"/></Organization>", "device 2 lies in a missing group" },
        { "<Organization><Device id=\"2\" port=\"70000\"/></Organization>", "a Device has a bad \"port\"" },
        { "<Organization><Emap id=\"2\" parent=\"2\"/></Organization>",
            "a map hangs below a missing map or below itself" },
    };
    folder.Write("Devices.json", "{\"devices\": []}");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        // The library starts over for each case, while the fixture's entity stays and is handed to
        // Init again.
        KeltoLogic::sim::Reset();
        folder.Write("Organization/Organization.xml", c.first);
        std::vector<std::string> lines;
        vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
        // Start waits for a 1002 answer. Without this the answer of the previous case would end
        // the wait at once.
        observer.Clear();
        Start();
        vbl::sim::SetLogCapture(nullptr);
        // A failed load still answers, with result 1, so a client is not left waiting.
        EXPECT_EQ(observer.Events().front().Text(), "1002 1");
        ASSERT_EQ(lines.size(), 1u);
        // Position 0 makes this a test of how the line begins; what follows the reason is left
        // open.
        EXPECT_EQ(lines[0].find("organisation file " + OrganizationFile() + ": " + c.second), 0u) << lines[0];
        // The previous case left a file of this name too, so the newer broken file has to replace
        // the older one.
        EXPECT_EQ(folder.Read("Organization/Organization.xml.bad"), c.first);
        const KeltoLogic::sim::Organization organization = KeltoLogic::sim::ReadOrganization();
        // What remains is the root group and the root region.
        EXPECT_EQ(organization.groups.size() + organization.regions.size(), 2u);
        EXPECT_TRUE(organization.devices.empty() && organization.emaps.empty());
        // The next change writes a good file.
        org->ModifyGroup(1, "Mended");
        ASSERT_TRUE(observer.WaitCode(KeltoLogic::LOGIC_CODE_GROUP_MODIFIED));
        EXPECT_NE(folder.Read("Organization/Organization.xml").find("Mended"), std::string::npos);
        org->RemoveObserver(&observer);
        wall->RemoveObserver(&observer);
    }
}

// Gives up the calling thread's right to read and search whatever a file's mode says (root has it;
// a plain user has nothing to give up), so that a mode of 0 keeps the file closed. Threads started
// meanwhile, such as the library's, inherit the lack.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        // Version 3 of the interface passes 64 capability bits as two 32-bit words, hence the
        // arrays of two. A pid of 0 means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        // On failure m_lowered stays false, and the destructor then leaves the capabilities alone.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
        // Both capabilities have numbers below 32 and so lie in the first word. Just the effective
        // set is lowered; they stay in the permitted set, which is what lets the destructor raise
        // them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    // Has to run on the thread that made the object, because capabilities belong to a thread and
    // not to the process.
    ~WithoutReadOverride()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would give the capabilities back when it goes, while the first object still needs
    // them lowered.
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

// A file the library could not read is never written over: it goes aside as a broken one does, or
// when even that fails it stays as it is and nothing is saved over it. One line each time.
TEST_F(KeltoLogicTest, AnOrganisationFileThatCannotBeReadIsNeverWrittenOver)
{
    const std::string original = "<Organization><Group id=\"2\" parent=\"1\" name=\"Kept\"/></Organization>";
    const std::string xml = "Organization/Organization.xml";
    // One byte over the limit: 256 << 20 is 268435456, so this is 268435457. The cases reach it by
    // growing the file, which leaves the original text at the front and zeros behind it.
    const std::uintmax_t tooLarge = (256u << 20) + 1;
    // One way for the file to be unreadable. The test calls make in an emptied folder, expects
    // fault in the log line, and afterwards gives kept to intact to see whether the original
    // survived.
    struct Case
    {
        const char *name;
        std::function<void()> make;
        const char *fault;
        // Where the original lies after the change, and whether it is still the original.
        std::string kept;
        std::function<bool(const std::string &path)> intact;
    };
    const auto sameText = [&](const std::string &path) { return folder.Read(path) == original; };
    const std::vector<Case> cases = {
        { "no permission", [&] {
              // Written before the mode changes, since afterwards the test could not open the file
              // itself.
              folder.Write(xml, original);
              ::chmod(OrganizationFile().c_str(), 0);
          },
            "cannot be read: Permission denied", xml + ".bad",
            [&](const std::string &path) {
                ::chmod(folder.File(path).c_str(), 0600);
                // The chmod before this is needed because a file put aside may still have its mode
                // of 0.
                return sameText(path);
            } },
        { "a folder", [&] { folder.Write(xml + "/notes.txt", original); }, "cannot be read: not a regular file",
            xml + ".bad", [&](const std::string &path) { return sameText(path + "/notes.txt"); } },
        { "a pipe", [&] {
              // mkfifo does not create the parent folder. A plain open of a pipe for reading waits
              // for a writer, and none comes here, so a library that opened the path before
              // looking at its kind would hang in this case.
              std::filesystem::create_directories(folder.File("Organization"));
              ::mkfifo(OrganizationFile().c_str(), 0600);
          },
            "cannot be read: not a regular file", xml + ".bad",
            [&](const std::string &path) { return std::filesystem::is_fifo(folder.File(path)); } },
        { "larger than the limit", [&] {
              folder.Write(xml, original);
              std::filesystem::resize_file(OrganizationFile(), tooLarge);
          },
            "larger than 256 MiB", xml + ".bad",
            [&](const std::string &path) {
                // Reads as many bytes as the original text has; for the padding behind it,
                // comparing the size is enough.
                std::ifstream file(folder.File(path), std::ios::binary);
                std::string head(original.size(), '\0');
                file.read(&head[0], std::streamsize(head.size()));
                return head == original && std::filesystem::file_size(folder.File(path)) == tooLarge;
            } },
        // The aside name is a folder with something in it, so the file stays where it is.
        { "no way to put it aside", [&] {
              folder.Write(xml + ".bad/earlier.xml", "earlier");
              folder.Write(xml, original);
              std::filesystem::resize_file(OrganizationFile(), tooLarge);
          },
            "larger than 256 MiB", xml,
            [&](const std::string &path) {
                // Neither file may have changed: the large one stays in its place, and what
                // already lay under the aside name is still there.
                return std::filesystem::file_size(folder.File(path)) == tooLarge
                    && folder.Read(xml + ".bad/earlier.xml") == "earlier";
            } },
    };
    // Must stand before the first Start, because a new thread takes over the capabilities of the
    // thread that creates it. It lasts until the test ends and so covers each case.
    const WithoutReadOverride withoutOverride;
    folder.Write("Devices.json", "{\"devices\": []}");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeltoLogic::sim::Reset();
        // Also removes what the previous case put aside, so each case finds the aside name free
        // unless its own make takes it.
        std::filesystem::remove_all(folder.File("Organization"));
        c.make();
        if (std::string(c.name) == "no permission") {
            // This checks the setup and not the library: if the file could still be opened, the
            // case would prove nothing.
            ASSERT_FALSE(std::ifstream(OrganizationFile()).is_open()) << "the test cannot make an unreadable file";
        }
        std::vector<std::string> lines;
        vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
        observer.Clear();
        Start();
        EXPECT_EQ(observer.Events().front().Text(), "1002 1");
        // A change makes the library save, which is the moment when a file still in its place
        // could be written over.
        org->ModifyGroup(1, "Changed");
        ASSERT_TRUE(observer.WaitCode(KeltoLogic::LOGIC_CODE_GROUP_MODIFIED));
        // The capture ends after everything is delivered, so a second log line caused by the
        // change would be counted too.
        KeltoLogic::sim::WaitDelivered();
        vbl::sim::SetLogCapture(nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find("organisation file " + OrganizationFile() + ": " + c.fault + "; "), 0u) << lines[0];
        EXPECT_TRUE(c.intact(c.kept));
        // Put aside, the file's place takes the changed organisation.
        if (c.kept != xml) {
            EXPECT_NE(folder.Read(xml).find("Changed"), std::string::npos);
        }
        org->RemoveObserver(&observer);
        wall->RemoveObserver(&observer);
    }
}

// Each way a decoder answers a login, after its answer delay and after the add's own answer.
TEST_F(KeltoLogicTest, LoginsAnswerAsTheDecodersDo)
{
    folder.Write("Devices.json", kMap);
    Start();
    // An account and the outcome expected of its login; an error of 0 goes with success.
    struct Case
    {
        const char *address;
        const char *user;
        bool online;
        int error;
    };
    // In this order: an address the map does not name, a camera entry without a decoder, a decoder
    // marked offline, a user the decoder does not accept, and the right account. AddDecoder gives
    // the password "right" each time.
    for (const Case &c : { Case { "127.0.0.99", "admin", false, 9 }, Case { "127.0.0.14", "admin", false, 11 },
             Case { "127.0.0.13", "admin", false, 3 }, Case { "127.0.0.11", "guest", false, 2 },
             Case { "127.0.0.11", "admin", true, 0 } }) {
        SCOPED_TRACE(c.address + std::string(" ") + c.user);
        const auto asked = std::chrono::steady_clock::now();
        const std::int64_t id = AddDecoder(c.address, c.user);
        std::vector<Seen> events = observer.Events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].Text(), "1017 0");
        EXPECT_EQ(events[0].device.strAddress, c.address);
        EXPECT_EQ(events[1].code, 1037);
        EXPECT_EQ(events[1].id, id);
        EXPECT_EQ(events[1].online.bOnline, c.online);
        EXPECT_EQ(events[1].online.iErrorCode, c.error);
        // The map gives this decoder an answerDelayMs of 30. The clock was read before the add, so
        // the time measured must cover that delay in both cases at this address.
        if (std::string(c.address) == "127.0.0.11") {
            EXPECT_GE(std::chrono::steady_clock::now() - asked, 30ms);
        }
        EXPECT_EQ(org->IsDeviceOnline(id), c.online);
        // What comes after this block is the data of a logged-in decoder, so a refused login ends
        // its round here.
        if (!c.online) {
            // No retry by itself.
            std::this_thread::sleep_for(120ms);
            EXPECT_EQ(observer.Events(1037, id).size(), 1u);
            continue;
        }
        ASSERT_TRUE(observer.WaitCode(1038, id));
        // The observer copied these values out of the device object during the callback, so no
        // pointer to that object is used here.
        const Seen data = observer.Events(1038, id).front();
        EXPECT_EQ(data.type, 7);
        EXPECT_EQ(data.model, "ND-1");
        EXPECT_EQ(data.serial, "SER-NVD");
        EXPECT_EQ(data.name + " " + data.address + ":" + std::to_string(data.port), "Decoder 127.0.0.11:37777");
        EXPECT_EQ(data.user + "/" + data.password, "admin/right");
        EXPECT_TRUE(data.deviceOnline);
        // Matches the map entry: kind 1 counts the four video inputs, 2 the four outputs, 3 the
        // two alarm inputs and 4 the alarm output. There is nothing of kinds 5 and 6.
        EXPECT_EQ(data.counts, (std::map<int, int> { { 1, 4 }, { 2, 4 }, { 3, 2 }, { 4, 1 }, { 5, 0 }, { 6, 0 } }));
        // The map lists inputs 0 and 2 as present, so 1 and 3 read false although all four are
        // counted.
        EXPECT_EQ(data.present, (std::vector<bool> { true, false, true, false }));
        EXPECT_EQ(org->GetDeviceType(id), 7);
        EXPECT_EQ(org->GetDeviceModel(id), "ND-1");
        EXPECT_FALSE(org->HasFreeWindowLayout(id));
        std::vector<std::int64_t> channels;
        ASSERT_EQ(org->GetDeviceChannelIds(id, channels), 0);
        // Four outputs, two alarm inputs and one alarm output; the video inputs do not become
        // channels. The order is the same, so index 3 is the last output and index 5 the second
        // alarm input.
        ASSERT_EQ(channels.size(), 7u);
        KeltoLogic::ChannelInfo_t output;
        org->GetChannelInfo(channels[3], output);
        // Name, number and kind. Numbers count from 0, so the fourth output has number 3.
        EXPECT_EQ(
            output.strName + " " + std::to_string(output.iNumber) + " " + std::to_string(output.iKind), "HDMI 4 3 2");
        KeltoLogic::ChannelInfo_t alarm;
        org->GetChannelInfo(channels[5], alarm);
        // Made of the default name set in Start and a position counted from 1.
        EXPECT_EQ(alarm.strName, "Alarm In 2");
    }
}

// The map's own rule: a count no decoder has refuses the whole map, and nothing answers there.
TEST_F(KeltoLogicTest, ABrokenMapLeavesNoDecoderToLogInTo)
{
    std::string map = kMap;
    const std::string inputs = "\"videoInputs\":4";
    // Changes one count in a copy of the map. The search text must match kMap exactly: if it were
    // not found, replace would throw and the test would fail here.
    map.replace(map.find(inputs), inputs.size(), "\"videoInputs\":300");
    folder.Write("Devices.json", map);
    std::vector<std::string> lines;
    // Set before Start, because the map is read there and its complaint would otherwise be missed.
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    Start(false);
    vbl::sim::SetLogCapture(nullptr);
    EXPECT_EQ(lines,
        (std::vector<std::string> {
            "device map " + folder.File("Devices.json") + ": \"videoInputs\" lies outside 0..256" }));
    const std::int64_t id = AddDecoder("127.0.0.11");
    EXPECT_EQ(observer.Events(1037, id).at(0).online.iErrorCode, KeltoLogic::LOGIN_ERROR_NO_HOST);
}

TEST_F(KeltoLogicTest, FiveWrongPasswordsLockTheDecoderForAWhile)
{
    folder.Write("Devices.json", kMap);
    // Shortens the lock so that the test can outlast it: the sleep further down is 450 ms.
    KeltoLogic::sim::SetDecoderLockMs(400);
    Start();
    // Adding the device makes the first attempt by itself, so with the five logins below there are
    // six outcomes.
    const std::int64_t id = AddDecoder("127.0.0.11", "admin", "wrong");
    for (int i = 0; i < 5; ++i) {
        org->LoginDevice(id);
        // Waits for the outcome of this round before the next login: two in all for i = 0, six for
        // i = 4. This way the attempts are counted down one at a time.
        ASSERT_TRUE(observer.WaitCount(std::size_t(i + 2), 1037, id));
    }
    std::vector<std::string> outcomes;
    for (const Seen &seen : observer.Events(1037, id))
        outcomes.push_back(std::to_string(seen.online.iErrorCode) + "/" + std::to_string(seen.online.iAttemptsLeft));
    // Error code and attempts left. Error 1 is the wrong password, and the fifth one uses up the
    // last attempt. The sixth login meets the lock and gets error 5 instead.
    EXPECT_EQ(outcomes, (std::vector<std::string> { "1/4", "1/3", "1/2", "1/1", "1/0", "5/0" }));

    // Locked: the right password does not help until the lock is over.
    observer.Clear();
    // Changing the device also logs it in again, so a 1037 follows the 1019 without a call to
    // LoginDevice.
    org->ModifyDevice(id, "Front NVD", "127.0.0.11", 37777, "admin", "right", 1, 0);
    ASSERT_TRUE(observer.WaitCode(1037, id));
    std::vector<Seen> events = observer.Events();
    EXPECT_EQ(events.at(0).Text(), "1019 0");
    EXPECT_EQ(events.at(0).device.strName, "Front NVD");
    EXPECT_EQ(events.at(1).online.iErrorCode, 5);
    std::this_thread::sleep_for(450ms);
    observer.Clear();
    org->LoginDevice(id);
    ASSERT_TRUE(observer.WaitCode(1038, id));
    EXPECT_TRUE(observer.Events(1037, id).at(0).online.bOnline);
    // A successful login gives back all five attempts.
    EXPECT_EQ(observer.Events(1037, id).at(0).online.iAttemptsLeft, 5);
}

TEST_F(KeltoLogicTest, DeviceDataRepeatsWhileLoggedInAndStopsAtLogoutOrDelete)
{
    folder.Write("Devices.json", kMap);
    Start();
    const std::int64_t matrix = AddDecoder("127.0.0.12");
    // The map sets infoEveryMs to 40 for this decoder. One message could be the login's own; three
    // show that the data repeats.
    ASSERT_TRUE(observer.WaitCount(3, 1038, matrix));
    EXPECT_TRUE(org->HasFreeWindowLayout(matrix));
    org->LogoutDevice(matrix);
    // The logout is reported as a 1037 with bOnline false. The repeats are counted after it,
    // because data may still arrive until then.
    ASSERT_TRUE(observer.WaitFor([&](const Seen &seen) { return seen.code == 1037 && !seen.online.bOnline; }));
    const std::size_t repeats = observer.Events(1038, matrix).size();
    // At 40 ms apart, three more messages would come in this time if the repeats went on.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(observer.Events(1038, matrix).size(), repeats);
    EXPECT_FALSE(org->IsDeviceOnline(matrix));

    // A device deleted while its login is on the way gets no answer of it.
    observer.Clear();
    // This decoder takes 10 ms to answer, which leaves time for the delete to be handled first.
    // The 100 ms after the delete's answer give a stray outcome the chance to show itself.
    org->LoginDevice(matrix);
    org->DeleteDevice(matrix);
    ASSERT_TRUE(observer.WaitCode(1018, matrix));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(observer.Events(1037).empty());
    // A device that is gone has the type -1.
    EXPECT_EQ(org->GetDeviceType(matrix), -1);
}

// "Every device id" as decoders would make a store change delete the cameras: decoders only.
TEST_F(KeltoLogicTest, OnlyDecodersAreDecoders)
{
    folder.Write("Devices.json", kMap);
    folder.Write("Organization/Organization.xml", kOrganization);
    Start();
    // Its login fails, so no decoder reports a type, and it must still be listed because it was
    // added as a decoder.
    const std::int64_t unreachable = AddDecoder("127.0.0.99");
    std::vector<std::int64_t> decoders;
    ASSERT_EQ(org->GetDecoderIds(decoders), 0);
    // Devices 12 to 14 have the types 7, 8 and 9 in the file. The camera and the recorder, 10 and
    // 11, have types 1 and 2 and stay out.
    EXPECT_EQ(decoders, (std::vector<std::int64_t> { 12, 13, 14, unreachable }));
}

// Follows a wall from the request to the state file: one that does not fit the decoder is refused,
// a good one is stored and changed, and the file must then hold the walls but no user name or
// password.
TEST_F(KeltoLogicTest, WallsLiveInTheDecodersMemoryAndAccountsNever)
{
    folder.Write("Devices.json", kMap);
    // A decoder the map no longer names keeps what the memory holds for it.
    folder.Write("DecoderState.json",
        R"({"decoders":[{"address":"10.9.9.9","port":37777,"screenIds":false,"walls":[{"id":4,"name":"Elsewhere"}]}]})");
    Start();
    observer.Clear();
    const std::int64_t id = AddDecoder("127.0.0.11");
    KeltoLogic::VideoWallSingleWall_t stored;
    ASSERT_EQ(wall->GetWall(id, 1, stored), 0); // what the map gives it
    EXPECT_EQ(stored.strName, "Map wall");

    KeltoLogic::VideoWallSingleWall_t added;
    added.iDeviceId = id;
    added.strName = "Front";
    added.iReserved1 = 42;
    added.iReserved2 = 44;
    KeltoLogic::VideoWallScreen_t screen;
    screen.strName = "Left";
    screen.iRight = 1;
    screen.vecMembers = { { "HDMI 2", 1 } };
    added.vecScreens = { screen, screen };
    // The first screen reaches to column 1, so its copy moves to column 2 to lie beside it.
    added.vecScreens[1].iLeft = added.vecScreens[1].iRight = 2;
    added.vecScreens[1].vecMembers = { { "HDMI 5", 4 } }; // the decoder has no fifth output
    ASSERT_EQ(wall->AddWall(id, added), 0);
    // The first request is still expected to fail on output 4, although the wall is changed here
    // right away: a request must work with the wall as it was at the call.
    added.vecScreens[1].vecMembers = { { "HDMI 3", 2 } };
    ASSERT_EQ(wall->AddWall(id, added), 0);
    ASSERT_EQ(wall->AddWall(12345, added), 0);
    ASSERT_TRUE(observer.WaitCount(3, 1061));
    std::vector<Seen> answers = observer.Events(1061);
    // A refused wall has the id -1. The accepted one gets 2, since the map's own wall has 1. The
    // third request fails because there is no device 12345.
    EXPECT_EQ(answers[0].Text() + " " + std::to_string(answers[0].wallAdded.iWallId), "1061 1 -1");
    EXPECT_EQ(answers[1].Text() + " " + std::to_string(answers[1].wallAdded.iWallId), "1061 0 2");
    EXPECT_EQ(answers[1].id, id);
    EXPECT_EQ(answers[2].Text(), "1061 1");

    ASSERT_EQ(wall->GetWall(id, 2, stored), 0);
    ASSERT_EQ(stored.vecScreens.size(), 2u);
    // A screen's id is made of the wall's id and the screen's position counted from 1, in the same
    // form as the "1-1" of the map.
    EXPECT_EQ(stored.vecScreens[0].strId + " " + stored.vecScreens[1].strId, "2-1 2-2");
    EXPECT_EQ(stored.vecScreens[1].vecMembers.at(0).strName, "HDMI 3");
    // Takes the second screen away, so the saved state must keep "2-1" and lose "2-2".
    stored.vecScreens.pop_back();
    // The last argument asks for the wall's schemes to be deleted too; the answer repeats that
    // wish and says whether it succeeded.
    ASSERT_EQ(wall->ModifyWall(id, stored, true), 0);
    ASSERT_TRUE(observer.WaitCode(1063));
    const Seen modified = observer.Events(1063).front();
    EXPECT_EQ(modified.Text(), "1063 0");
    EXPECT_EQ(modified.wallModified.wall.vecScreens.size(), 1u);
    EXPECT_TRUE(modified.wallModified.bDeleteSchemes);
    EXPECT_TRUE(modified.wallModified.bDeleteSuccess);
    wall->ShowScreenId(id, true);

    std::vector<KeltoLogic::VideoWallSingleWall_t> all;
    std::vector<std::int64_t> decoders;
    ASSERT_EQ(wall->GetAllWalls(all, decoders), 0);
    // The map's wall and the added one. The wall "Elsewhere" belongs to an address that is no
    // device of this organisation, so it is kept in the file but not listed.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(decoders, (std::vector<std::int64_t> { id }));

    KeltoLogic::sim::WaitDelivered();
    // Saving is a step apart from answering: the requests have to finish first, and the flush then
    // brings their outcome to disk.
    KeltoLogic::sim::FlushDecoderState();
    const std::string text = folder.Read("DecoderState.json");
    EXPECT_EQ(text.find("right"), std::string::npos);
    EXPECT_EQ(text.find("admin"), std::string::npos);
    EXPECT_NE(text.find("Elsewhere"), std::string::npos);
    EXPECT_NE(text.find("\"screenIds\" : true"), std::string::npos);
    EXPECT_NE(text.find("\"2-1\""), std::string::npos);
    EXPECT_EQ(text.find("\"2-2\""), std::string::npos);
}

// A memory not of its form: one line, kept aside, and the decoders start from their map's walls.
TEST_F(KeltoLogicTest, ABrokenDecoderMemoryIsKeptAside)
{
    folder.Write("Devices.json", kMap);
    // The port is a string where a number is wanted. One wrong field is enough for the whole
    // memory to be refused.
    folder.Write("DecoderState.json", R"({"decoders":[{"address":"127.0.0.11","port":"37777"}]})");
    std::vector<std::string> lines;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    Start(false);
    vbl::sim::SetLogCapture(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "decoder state " + folder.File("DecoderState.json") + ": \"port\" is not a whole number");
    // The broken text went aside (a memory written from now on starts from the map's walls).
    EXPECT_EQ(folder.Read("DecoderState.json").find("\"37777\""), std::string::npos);
    EXPECT_NE(folder.Read("DecoderState.json.bad").find("\"37777\""), std::string::npos);
    const std::int64_t id = AddDecoder("127.0.0.11");
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    ASSERT_EQ(wall->GetDeviceWalls(id, walls), 0);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].strName, "Map wall");
    // Changes the decoder's state, so that there is something to write when the library ends. The
    // map's wall must then be in the new file as well.
    wall->ShowScreenId(id, true);
    KeltoLogic::sim::WaitDelivered();
    KeltoLogic::KeltoLogic::Instance()->UnInit(); // writes what changed
    EXPECT_NE(folder.Read("DecoderState.json").find("Map wall"), std::string::npos);
}

// A memory the disk refused (here its temporary file's name is taken by a folder) is written once
// the disk takes it again, at the latest when the library ends.
TEST_F(KeltoLogicTest, AMemoryNotWrittenIsWrittenOnceItCanBe)
{
    folder.Write("Devices.json", kMap);
    folder.Write("DecoderState.json.part/blocked", "");
    Start();
    const std::int64_t id = AddDecoder("127.0.0.11");
    KeltoLogic::VideoWallSingleWall_t added;
    added.iDeviceId = id;
    added.strName = "Added while full";
    KeltoLogic::VideoWallScreen_t screen;
    screen.strName = "Left";
    screen.iRight = 1;
    screen.vecMembers = { { "HDMI 2", 1 } };
    added.vecScreens = { screen };
    ASSERT_EQ(wall->AddWall(id, added), 0);
    ASSERT_TRUE(observer.WaitCode(1061));
    // The wall is accepted although it cannot be saved at the moment: the result speaks of the
    // change in memory and not of the disk.
    ASSERT_EQ(observer.Events(1061).front().result, 0);
    std::vector<std::string> lines;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    KeltoLogic::sim::FlushDecoderState();
    vbl::sim::SetLogCapture(nullptr);
    // (A flush the change scheduled may fail beside it.)
    ASSERT_FALSE(lines.empty());
    for (const std::string &line : lines)
        EXPECT_EQ(line.find("decoder state not written: cannot write " + folder.File("DecoderState.json.part")), 0u)
            << line;
    // The write goes to the .part name first, so its failure leaves no half-written file under the
    // real name.
    EXPECT_FALSE(folder.Exists("DecoderState.json"));

    std::filesystem::remove_all(folder.File("DecoderState.json.part"));
    // Nothing has changed since the failed flush, so the library must still know that its state is
    // unsaved for this to write it.
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    EXPECT_NE(folder.Read("DecoderState.json").find("Added while full"), std::string::npos);
}

// An observer that unregisters in its destructor must not be called afterwards, nor be inside a
// callback when its destructor goes on.
TEST_F(KeltoLogicTest, RemoveObserverWaitsForTheRunningCallback)
{
    // Init is enough here, without the fixture's Start: the event is posted through the sim and
    // needs no map or organisation.
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    KeltoLogic::IKeltoLogic *wallModule = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(4);
    Observer blocked;
    wallModule->AddObserver(&blocked);
    blocked.BlockCallbacks(true);
    LogicMessage event;
    event.code = 1037;
    ASSERT_TRUE(KeltoLogic::sim::PostNotify(4, event));
    blocked.WaitInside();

    std::mutex orderMutex;
    std::vector<std::string> order;
    // Needs a thread of its own: RemoveObserver is expected to block, and the test thread is the
    // one that ends the blocking.
    std::thread remover([&] {
        wallModule->RemoveObserver(&blocked);
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back("removed");
    });
    // Waits until the removal has begun, so that the callback is not released too early. The call
    // has to be journalled on entry for this to end, since it cannot return while the callback is
    // held.
    while (vbl::sim::CallCount("KeltoLogic::IVideoWallLogic::RemoveObserver") == 0)
        std::this_thread::yield();
    {
        // Noted before the release, so "removed" can stand first only if RemoveObserver returned
        // while the callback was still running.
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back("callback released");
    }
    blocked.BlockCallbacks(false);
    remover.join();
    EXPECT_EQ(order, (std::vector<std::string> { "callback released", "removed" }));

    KeltoLogic::sim::PostNotify(4, event);
    KeltoLogic::sim::WaitDelivered();
    // The event from before the removal; the one posted afterwards did not reach this observer.
    EXPECT_EQ(blocked.Events().size(), 1u);
}

// Observers come and go while a burst of events runs: none is called once its removal returned
// (a destroyed one would be, under the sanitizers).
TEST_F(KeltoLogicTest, ObserversLeaveDuringAnEventBurst)
{
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    KeltoLogic::IKeltoLogic *module = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(1);
    // Notes whether a call comes after its removal. The library thread counts while the test
    // thread reads and sets the flag, so the members are atomic and no lock is needed.
    struct Counting : KeltoLogic::IKeltoLogicObserver
    {
        int ResponseEvent(const LogicMessage &) override { return Count(); }
        int NotifyEvent(const LogicMessage &) override { return Count(); }
        int Count()
        {
            if (removed.load())
                late.store(true);
            ++calls;
            return 0;
        }
        std::atomic<bool> removed { false };
        std::atomic<bool> late { false };
        std::atomic<int> calls { 0 };
    };
    std::atomic<bool> stop { false };
    std::thread burst([&] {
        LogicMessage event;
        event.code = 1039;
        // In bursts of a hundred, so the queue stays short.
        for (int posted = 1; !stop.load(); ++posted) {
            KeltoLogic::sim::PostNotify(1, event);
            if (posted % 100 == 0)
                KeltoLogic::sim::WaitDelivered();
        }
    });
    bool anyLate = false;
    int delivered = 0;
    for (int round = 0; round < 50; ++round) {
        auto observer = std::make_unique<Counting>();
        module->AddObserver(observer.get());
        // Three calls show that the observer is in use when it is removed. Over 50 rounds they
        // also give the 150 calls expected at the end.
        while (observer->calls.load() < 3)
            std::this_thread::yield();
        module->RemoveObserver(observer.get());
        // Set once RemoveObserver has returned, so a callback that was running during the removal
        // does not count as late. The sleep then gives a stray call time to arrive while the
        // object still exists.
        observer->removed.store(true);
        std::this_thread::sleep_for(1ms);
        anyLate = anyLate || observer->late.load();
        delivered += observer->calls.load();
    }
    // The posting thread uses this flag and the library, so it has to be joined before the flag
    // goes out of scope and the fixture resets the library.
    stop.store(true);
    burst.join();
    EXPECT_FALSE(anyLate);
    EXPECT_GE(delivered, 150);
}

// A client may still hold module pointers when the library ends. Their calls must then return an
// error and be noted, and the same pointers must work again after a new start.
TEST_F(KeltoLogicTest, ModulesRefuseCallsAfterShutDown)
{
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    KeltoLogic::IKeltoLogic *orgModule = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(1);
    KeltoLogic::IKeltoLogic *wallModule = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(4);
    Observer late;
    orgModule->AddObserver(&late);
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    KeltoLogic::KeltoLogic::UnInstance();
    // Leaves nothing of the start and shutdown in the journal, so the refusals can be compared as
    // a whole list.
    vbl::sim::ClearJournal();

    EXPECT_FALSE(KeltoLogic::sim::PostResponse(1, LogicMessage()));
    EXPECT_EQ(orgModule->RemoveObserver(&late), -1);
    EXPECT_EQ(wallModule->AddObserver(&late), -1);
    EXPECT_EQ(KeltoLogic::sim::ObserverCount(4), 0);
    // Refused calls are filed under a name of their own, with the refused method in brackets. The
    // sim's PostResponse above also fails but leaves no such entry.
    EXPECT_EQ(vbl::sim::JournalTexts(KeltoLogic::sim::kRefusedAfterUnInstance),
        (std::vector<std::string> {
            std::string(KeltoLogic::sim::kRefusedAfterUnInstance) + "(KeltoLogic::IOrganizationLogic::RemoveObserver)",
            std::string(KeltoLogic::sim::kRefusedAfterUnInstance) + "(KeltoLogic::IVideoWallLogic::AddObserver)" }));

    // A new entry object brings the modules back.
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    // The pointer from before the shutdown is used on purpose: it has to serve the new entry
    // object too.
    EXPECT_EQ(wallModule->AddObserver(&late), 0);
    EXPECT_EQ(wallModule->RemoveObserver(&late), 0);
    // Still the two from before, so neither of the calls just made was refused.
    EXPECT_EQ(vbl::sim::CallCount(KeltoLogic::sim::kRefusedAfterUnInstance), 2u);
}

// The journal never holds a device account.
TEST_F(KeltoLogicTest, AccountsStayOutOfTheJournal)
{
    Start(false);
    org->AddDevice(1, 0, "NVD", "127.0.0.11", 37777, "admin-user", "secret-pw", 1, 0);
    // The id did not come from the library. What matters is the text journalled for the call,
    // whatever its answer turns out to be.
    org->ModifyDevice(33, "NVD", "127.0.0.11", 37777, "admin-user", "secret-pw", 1, 0);
    for (const std::string &text : vbl::sim::JournalTexts("KeltoLogic::")) {
        EXPECT_EQ(text.find("secret-pw"), std::string::npos) << text;
        EXPECT_EQ(text.find("admin-user"), std::string::npos) << text;
    }
    // The user name and password stood between the port and the last two numbers; the journal
    // leaves them out without a mark.
    EXPECT_EQ(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::AddDevice").at(0),
        "KeltoLogic::IOrganizationLogic::AddDevice(1, 0, \"NVD\", \"127.0.0.11\", 37777, 1, 0)");
}

// Checks the bytes where their layout is fixed, and otherwise that what is written reads back the
// same. The second half gives the readers damaged payloads, which they must refuse as a whole.
TEST(LogicPayload, TypedLayoutsRoundTripAndShortPayloadsRead)
{
    namespace P = KeltoLogic::Payload;
    LogicMessage message;
    P::WriteOnlineState(message, { true, 5, 3 });
    // The layout the tree models read directly: the online byte first.
    ASSERT_EQ(message.payload.size(), 9u);
    // The nine bytes are one for the flag and four for each of the two integers behind it.
    EXPECT_EQ(message.payload[0], 1);
    KeltoLogic::OnlineState_t online;
    ASSERT_TRUE(P::ReadOnlineState(message, &online));
    // Puts both fields into one number, 5 * 10 + 3 = 53; swapped fields would give 35.
    EXPECT_EQ(online.iErrorCode * 10 + online.iAttemptsLeft, 53);

    P::WriteChannelStatus(message, { 3, 6, 2, 1 });
    int ints[4] = {};
    ASSERT_EQ(message.payload.size(), sizeof ints);
    // The payload is a plain run of chars, so the integers are copied out of it and not read
    // through a cast pointer.
    std::memcpy(ints, message.payload.data(), sizeof ints);
    // The four fields follow one another in the order written: 3, 6, 2 and 1 give 3621.
    EXPECT_EQ(ints[0] * 1000 + ints[1] * 100 + ints[2] * 10 + ints[3], 3621);

    P::WriteMoveFlag(message, true);
    EXPECT_EQ(message.payload, std::vector<char> { 1 });

    KeltoLogic::WallModified_t modified;
    // An id that needs more than 32 bits: cut down to 32, it would read back as 5. The é in the
    // name takes more than one byte in UTF-8, so a length counted in characters would fall short.
    modified.wall.iDeviceId = (std::int64_t(1) << 40) + 5;
    modified.wall.strName = "Wall é";
    modified.wall.vecScreens.resize(2);
    // The first screen stays without members, so an empty list has to survive between filled
    // fields.
    modified.wall.vecScreens[1].vecMembers = { { "HDMI 1", 0 }, { "HDMI 2", 1 } };
    modified.bDeleteSchemes = true;
    P::WriteWallModified(message, modified);
    KeltoLogic::WallModified_t read;
    ASSERT_TRUE(P::ReadWallModified(message, &read));
    EXPECT_EQ(read.wall.iDeviceId, modified.wall.iDeviceId);
    EXPECT_EQ(read.wall.strName, "Wall é");
    EXPECT_EQ(read.wall.vecScreens.at(1).vecMembers.at(1).strName, "HDMI 2");
    EXPECT_TRUE(read.bDeleteSchemes);
    EXPECT_FALSE(read.bDeleteSuccess);

    // Every payload cut short, and one that claims more screens than it holds, read nothing.
    const std::vector<char> whole = message.payload;
    // Tries each length from 0 to one byte short of the whole, so the cut falls inside numbers,
    // names and lists alike.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        message.payload.assign(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        KeltoLogic::WallModified_t partial;
        EXPECT_FALSE(P::ReadWallModified(message, &partial)) << size;
        // A failed read must leave the target untouched, even where the cut payload still held the
        // complete name.
        EXPECT_TRUE(partial.wall.strName.empty());
    }
    message.payload.clear();
    EXPECT_FALSE(P::ReadOnlineState(message, &online));
    EXPECT_EQ(P::ReadDevice(message), nullptr);
    KeltoLogic::DeviceAnswer_t answer;
    P::WriteDeviceAnswer(message, { "NVD", "127.0.0.11", 37777, 0 });
    // The first byte belongs to the length of "NVD". With 0x7f it claims 127 bytes or more, so the
    // reader has to compare the length with what is left before it copies.
    message.payload[0] = char(0x7f); // a name length beyond the payload
    EXPECT_FALSE(P::ReadDeviceAnswer(message, &answer));
}

} // namespace
