#pragma once
// The logic library stand-in started on a fresh platform SDK entity, with an organisation file's
// text loaded into its organisation module: the file is written to a temporary folder, read by
// the library on its thread, and removed again.

#include "Harlo/Harlo.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline KeltoLogic::IOrganizationLogic *LoadOrganization(const std::string &text)
{
    char pattern[] = "/tmp/bench-organization-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    const std::string path = folder + "/Organization.xml";
    std::ofstream(path) << text;
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    logic->Init(Vantel::VantelFactory::CreateSDKEntity(), "default");
    auto *organization = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
    organization->LoadOrganization(path.c_str());
    KeltoLogic::sim::WaitDelivered();
    std::remove(path.c_str());
    std::remove(folder.c_str());
    return organization;
}

} // namespace bench
