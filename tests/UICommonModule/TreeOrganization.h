#pragma once

// The logic library's organisation module over an organisation file and a device map in a
// temporary program folder, as the organisation tree's tests use it: the library started, the
// file loaded, "int64_t" registered for the tree model's queued answers (the decoder page does
// that in the program), and the shipped skin beside it.

#include "TempProgramFolder.h"

#include "Harlo/Harlo.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "VogGUI/VogGlobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaType>
#include <QStandardItemModel>
#include <QStringList>

#include <cstdint>

namespace treetest {

// Groups, devices of several types (a recorder with an alarm input, a camera with one video
// channel and one with two, a door station), maps one inside the other, a group four levels deep
// and a second top group.
constexpr const char *kOrganization = R"xml(<Organization>
  <Group id="1" parent="-1" name="Demo Retail"/>
  <Group id="2" parent="1" name="Harbour Street"/>
  <Group id="3" parent="1" name="Quay Road"/>
  <Group id="4" parent="3" name="Quay Annex"/>
  <Group id="5" parent="4" name="Back Office"/>
  <Group id="6" parent="-1" name="Outlet (North)"/>
  <Device id="10" group="2" name="Front door NVR" address="127.0.0.1" port="37777" type="2"/>
  <Device id="11" group="2" name="Stock room camera" address="127.0.0.2" port="37777" type="1"/>
  <Device id="12" group="3" name="Lobby camera" address="127.0.0.3" port="37777" type="1"/>
  <Device id="15" group="2" name="Back door station" address="127.0.0.5" port="37777" type="10"/>
  <Device id="16" group="5" name="Safe 1.2 recorder" address="127.0.0.6" port="37777" type="2"/>
  <Channel id="20" device="10" name="Entrance" number="0" kind="1"/>
  <Channel id="21" device="10" name="Cash desk" number="1" kind="1"/>
  <Channel id="22" device="10" name="Till alarm" number="0" kind="3"/>
  <Channel id="23" device="11" name="Stock room" number="0" kind="1"/>
  <Channel id="24" device="12" name="Lobby A" number="0" kind="1"/>
  <Channel id="25" device="12" name="Lobby B" number="1" kind="1"/>
  <Channel id="27" device="15" name="Back door" number="0" kind="6"/>
  <Channel id="28" device="16" name="Safe" number="0" kind="1"/>
  <Emap id="30" parent="-1" group="2" name="Floor plan"/>
  <Emap id="31" parent="30" group="2" name="Stock room plan"/>
</Organization>)xml";

// The recorder and the two-channel camera answer a login (with the empty account the file
// gives them); everything else stays offline.
constexpr const char *kDevices = R"({"devices":[
  {"deviceId":"SER-NVR","address":"127.0.0.1","port":37777,"user":"","password":"",
   "decoder":{"kind":2,"alarmInputs":1,"answerDelayMs":1}},
  {"deviceId":"SER-LOBBY","address":"127.0.0.3","port":37777,"user":"","password":"",
   "decoder":{"kind":1,"answerDelayMs":1}}]})";

// A tree as "name[child,child]" in row order; the top rows joined by " | ".
inline QString Dump(const QStandardItem *item)
{
    QString text = item->text();
    if (item->rowCount() == 0)
        return text;
    QStringList children;
    for (int row = 0; row < item->rowCount(); ++row)
        children << Dump(item->child(row));
    return text + "[" + children.join(",") + "]";
}

inline QString Dump(const QStandardItemModel &model)
{
    QStringList tops;
    for (int row = 0; row < model.rowCount(); ++row)
        tops << Dump(model.item(row));
    return tops.join(" | ");
}

class TreeOrganization
{
public:
    explicit TreeOrganization(const QByteArray &organization = kOrganization, const QByteArray &devices = kDevices)
    {
        qRegisterMetaType<int64_t>("int64_t");
        KeltoLogic::sim::Reset();
        // The shipped skin where the program's "./Skin" would be, linked rather than copied.
        QFile::link(QStringLiteral(NIMBREL_SKIN_DIR), m_folder.filePath("Skin"));
        VogGUI::SetSkinVersion(QStringLiteral("NimbrelBase"));
        m_folder.writeFile("Devices.json", devices);
        KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
        logic->SetDeviceMap(m_folder.filePath("Devices.json").toLocal8Bit().constData());
        logic->Init(Vantel::VantelFactory::CreateSDKEntity(), "default");
        m_organization = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
        Load(organization);
    }
    ~TreeOrganization() { KeltoLogic::sim::Reset(); }

    KeltoLogic::IOrganizationLogic *Module() const { return m_organization; }
    TempProgramFolder &Folder() { return m_folder; }

    // Replaces the organisation with the file's; its answer (1002) is queued to the observers.
    void Load(const QByteArray &organization)
    {
        const QString path = m_folder.writeFile("Organization/Organization.xml", organization);
        m_organization->LoadOrganization(path.toLocal8Bit().constData());
        KeltoLogic::sim::WaitDelivered();
    }

    // Logs the device in and waits until the module holds it online; the events are then queued.
    bool Login(std::int64_t id)
    {
        m_organization->LoginDevice(id);
        QElapsedTimer waited;
        waited.start();
        while (!m_organization->IsDeviceOnline(id) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        KeltoLogic::sim::WaitDelivered();
        return m_organization->IsDeviceOnline(id);
    }

    // Sends an answer or an event from the module and runs what it queued on this thread.
    static void Respond(const KeltoLogic::LogicMessage &message)
    {
        KeltoLogic::sim::PostResponse(1, message);
        Deliver();
    }
    static void Notify(const KeltoLogic::LogicMessage &message)
    {
        KeltoLogic::sim::PostNotify(1, message);
        Deliver();
    }
    // Everything the library has sent so far reaches its observers' slots.
    static void Deliver()
    {
        KeltoLogic::sim::WaitDelivered();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    TempProgramFolder m_folder;
    KeltoLogic::IOrganizationLogic *m_organization = nullptr;
};

} // namespace treetest
