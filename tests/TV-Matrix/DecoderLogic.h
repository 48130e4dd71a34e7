#pragma once

// The logic library started as the main window starts it, on a device map and an organisation
// file in the test's program folder, for the decoder page's tests: its simulated decoders log in,
// refuse or stay silent as the map says, and every answer and event goes through its thread.

#include "Harlo/Harlo.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "TempProgramFolder.h"
#include "vbl/CallJournal.h"

#include <QStringList>
#include <QtTest>

#include <cstdint>
#include <cstring>

class DecoderLogic
{
public:
    ~DecoderLogic() { Stop(); }

    bool Start(const QString &mapPath, const QString &organizationPath)
    {
        KeltoLogic::sim::Reset();
        m_entity = Vantel::VantelFactory::CreateSDKEntity();
        KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
        logic->SetDeviceMap(mapPath.toLocal8Bit().constData());
        if (logic->Init(m_entity, "default") != 0)
            return false;
        m_org
            = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(KeltoLogic::LOGIC_MODULE_ORGANIZATION));
        if (!m_org)
            return false;
        m_org->SetDefaultName("DefaultGroup", "Default group");
        m_org->SetDefaultName("DefaultRegion", "Default region");
        m_org->InitModule();
        KeltoLogic::sim::ClearSentMessages();
        m_org->LoadOrganization(organizationPath.toLocal8Bit().constData());
        return WaitSent(KeltoLogic::LOGIC_CODE_RELOAD);
    }

    // Starts on that device map, written into the program folder with an organisation of one group.
    bool StartInFolder(TempProgramFolder &folder, const char *deviceMap)
    {
        folder.writeFile("Devices.json", deviceMap);
        folder.writeFile(
            "Organization/Organization.xml", R"(<Organization><Group id="1" name="Shop"/></Organization>)");
        return Start(folder.filePath("Devices.json"), folder.filePath("Organization/Organization.xml")) && Wall();
    }

    void Stop()
    {
        if (!m_entity)
            return;
        KeltoLogic::sim::Reset();
        Vantel::VantelFactory::ReleaseSDKEntity(m_entity);
        m_entity = nullptr;
        m_org = nullptr;
        m_wallLinked = false;
    }

    KeltoLogic::IOrganizationLogic *Org() const { return m_org; }
    // The TV-wall module, handed the organisation module as the main window hands it; null before
    // Start.
    KeltoLogic::IVideoWallLogic *Wall()
    {
        if (!m_org)
            return nullptr;
        auto *wall = static_cast<KeltoLogic::IVideoWallLogic *>(
            KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(KeltoLogic::LOGIC_MODULE_VIDEOWALL));
        if (wall && !m_wallLinked) {
            wall->SetOrganizationLogic(m_org);
            m_wallLinked = true;
        }
        return wall;
    }

    // Adds a decoder by its address as a user does and waits until it is on line and its walls are
    // learned (wall 1 when it brings any); its id, or -1.
    std::int64_t AddDecoder(const char *address, int port = 37777)
    {
        KeltoLogic::sim::ClearSentMessages();
        m_org->AddDevice(1, 0, "Decoder", address, port, "admin", "pw", 1, 0);
        std::int64_t id = -1;
        QElapsedTimer waited;
        waited.start();
        while ((id < 0 || !m_org->IsDeviceOnline(id)) && waited.elapsed() < 10000) {
            QTest::qWait(5);
            id = InsertedId();
        }
        KeltoLogic::VideoWallSingleWall_t wall;
        while (id >= 0 && Wall() && Wall()->GetWall(id, 1, wall) != 0 && waited.elapsed() < 10000)
            QTest::qWait(5);
        return id;
    }

    // Adds a decoder of the device map under a name to group 1 and waits until it has logged in and
    // its outputs are channels; its id, or -1 when it was not added.
    qint64 AddNamedDecoder(const char *name, const char *address)
    {
        KeltoLogic::sim::ClearSentMessages();
        m_org->AddDevice(1, 0, name, address, 37777, "admin", "pw", 1, 0);
        if (!WaitSent(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED))
            return -1;
        const qint64 id = InsertedId();
        QElapsedTimer waited;
        waited.start();
        while (m_org->GetChannelCount(id, KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT) == 0 && waited.elapsed() < 10000)
            QTest::qWait(10);
        return id;
    }

    // The id of the device the module last reported inserted since the sent messages were cleared;
    // -1 when none.
    static std::int64_t InsertedId()
    {
        std::int64_t id = -1;
        for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
            if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_INSERTED)
                id = message.id;
        }
        return id;
    }

    // Whether the module has sent a message of that code (and id, and result, when given) since
    // the sent messages were last cleared; waits for it up to the time-out.
    static bool WaitSent(int code, std::int64_t id = kAny, int result = kAny, int timeoutMs = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            if (Sent(code, id, result))
                return true;
            QTest::qWait(10);
        } while (waited.elapsed() < timeoutMs);
        return false;
    }

    static bool Sent(int code, std::int64_t id = kAny, int result = kAny)
    {
        for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
            if (message.code == code && (id == kAny || message.id == id)
                && (result == kAny || message.result == result))
                return true;
        }
        return false;
    }

    static constexpr std::int64_t kAny = -2;

private:
    Vantel::IVantelEntity *m_entity = nullptr;
    KeltoLogic::IOrganizationLogic *m_org = nullptr;
    bool m_wallLinked = false;
};

// The wall module's requests since the journal was cleared, "Name(args)" without the prefix; only
// those of the given name when one is given.
inline QStringList WallCalls(const QString &name = QString())
{
    static const char *const kWallCall = "KeltoLogic::IVideoWallLogic::";
    QStringList calls;
    for (const std::string &text : vbl::sim::JournalTexts(kWallCall)) {
        const QString call = QString::fromStdString(text).mid(int(std::strlen(kWallCall)));
        if (name.isEmpty() || call.startsWith(name + "("))
            calls << call;
    }
    return calls;
}
