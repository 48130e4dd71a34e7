// Arbitrary bytes through the logic library's organisation file reader: a file is taken whole or
// refused with a reason, never crashes the library, and what it takes it writes back in a form
// that reads back the same.

#include "OrganizationFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using KeltoLogicDetail::OrganizationFile;
using KeltoLogicDetail::OrganizationStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    OrganizationStore store;
    std::string fault;
    const bool taken = OrganizationFile::Parse(std::string(reinterpret_cast<const char *>(data), size), &store, &fault);
    if (taken == !fault.empty())
        std::abort();
    if (!taken)
        return 0;
    // The root group and region are always there, and every parent holds its children.
    if (!store.groups.count(OrganizationStore::kRootId) || !store.regions.count(OrganizationStore::kRootId))
        std::abort();
    for (const auto &device : store.devices) {
        if (!store.groups.at(device.second.group).devices.count(device.first))
            std::abort();
    }
    const std::string written = OrganizationFile::Render(store);
    OrganizationStore again;
    if (!OrganizationFile::Parse(written, &again, &fault) || OrganizationFile::Render(again) != written)
        std::abort();
    // New ids come after every id the file holds.
    if (again.NodeCount() != store.NodeCount() || again.NewId() != store.NewId())
        std::abort();
    return 0;
}
