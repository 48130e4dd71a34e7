#pragma once

// The logic library as the video-wall programs under ThreadSanitizer start it: on a device map in
// a temporary folder, the TV-wall module linked to the organisation, tours that step every 2 ms.
// Stopped and dropped by the destructor.

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "TempFolder.h"

#include <chrono>
#include <cstdint>
#include <thread>

class TsanWallLogic
{
public:
    ~TsanWallLogic()
    {
        KeltoLogic::KeltoLogic::Instance()->UnInit();
        KeltoLogic::KeltoLogic::UnInstance();
    }

    bool Start(const char *map)
    {
        m_folder.Write("Devices.json", map);
        KeltoLogic::sim::Reset();
        KeltoLogic::sim::SetTourSecondMs(2);
        KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
        logic->SetDeviceMap(m_folder.File("Devices.json").c_str());
        // The library only keeps the platform entity it is given.
        if (logic->Init(reinterpret_cast<Vantel::IVantelEntity *>(&m_entity), "default") != 0)
            return false;
        org = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
        wall = static_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4));
        wall->SetOrganizationLogic(org);
        org->LoadOrganization(m_folder.File("Organization.xml").c_str());
        KeltoLogic::sim::WaitDelivered();
        return true;
    }

    // Adds a decoder by address and waits until it is on line with its wall 1 learned; -1 when it
    // does not come.
    std::int64_t AddDecoder(const char *name, const char *address)
    {
        org->AddDevice(1, 0, name, address, 37777, "admin", "pw", 1, 0);
        std::int64_t id = -1;
        KeltoLogic::VideoWallSingleWall_t learned;
        for (int waited = 0; waited < 1000; ++waited) {
            if (id > 0 && org->IsDeviceOnline(id) && wall->GetWall(id, 1, learned) == 0)
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
                if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_INSERTED)
                    id = message.id;
            }
        }
        return -1;
    }

    KeltoLogic::IOrganizationLogic *org = nullptr;
    KeltoLogic::IVideoWallLogic *wall = nullptr;

private:
    TempFolder m_folder;
    int m_entity = 0;
};
