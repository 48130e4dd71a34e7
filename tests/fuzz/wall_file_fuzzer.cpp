// Arbitrary bytes through the logic library's wall and plan file readers: a file is taken whole or
// refused with a reason, never crashes the library, and what it takes it writes back in a form that
// reads back the same.

#include "WallFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using KeltoLogicDetail::PlanTable;
using KeltoLogicDetail::WallFiles;
using KeltoLogicDetail::WallTable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string fault;
    WallTable walls;
    const bool wallsTaken = WallFiles::ParseWalls(text, &walls, &fault);
    if (wallsTaken == !fault.empty())
        std::abort();
    if (wallsTaken) {
        for (const auto &device : walls) {
            for (const Devices::WallEntry &wall : device.second) {
                if (!Devices::CheckWall(wall, nullptr))
                    std::abort();
            }
        }
        const std::string written = WallFiles::RenderWalls(walls);
        WallTable again;
        if (!WallFiles::ParseWalls(written, &again, &fault) || WallFiles::RenderWalls(again) != written)
            std::abort();
    }
    fault.clear();
    PlanTable plans;
    const bool plansTaken = WallFiles::ParsePlans(text, &plans, &fault);
    if (plansTaken == !fault.empty())
        std::abort();
    if (plansTaken) {
        const std::string written = WallFiles::RenderPlans(plans);
        PlanTable again;
        if (!WallFiles::ParsePlans(written, &again, &fault) || WallFiles::RenderPlans(again) != written)
            std::abort();
    }
    return 0;
}
