/*
 * Keeps a table of walls and a table of wall plans in memory, both keyed by device and both
 * guarded by one mutex. Setters change the tables under the lock and getters hand out copies, so
 * callers hold no reference into them. The static file helpers take no lock. Loading parses first
 * and then locks to merge, while saving renders the text under the lock and writes it after
 * release, so disk work does not hold up other threads.
 */
#include "WallCopy.h"

#include "XmlAttributes.h"

#include "vbl/DFile.h"
#include "vbl/DPrintLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace KeltoLogicDetail {

// Copies field by field instead of assigning the whole entry, so schemes and the current scheme
// never reach the wall table; they live in the plan table. A field added to walls or screens must
// be added here too, or it is lost from the copy.
Devices::WallEntry WallCopy::Layout(const Devices::WallEntry &wall)
{
    Devices::WallEntry layout;
    layout.id = wall.id;
    layout.name = wall.name;
    layout.enabled = wall.enabled;
    for (const Devices::WallScreen &screen : wall.screens) {
        Devices::WallScreen kept;
        kept.id = screen.id;
        kept.name = screen.name;
        kept.unitWidth = screen.unitWidth;
        kept.unitHeight = screen.unitHeight;
        kept.left = screen.left;
        kept.top = screen.top;
        kept.right = screen.right;
        kept.bottom = screen.bottom;
        kept.outputs = screen.outputs;
        layout.screens.push_back(std::move(kept));
    }
    return layout;
}

void WallCopy::Learn(std::int64_t device, const std::vector<Devices::WallEntry> &walls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indexing creates the entry even when the list of walls is empty. Walls then answers true
    // with an empty list for this device, while Devices leaves it out.
    std::vector<Devices::WallEntry> &list = m_walls[device];
    list.clear();
    // Plans go by device, not by the new wall ids, so a plan of a wall that has disappeared goes
    // too. Erase returns the next iterator, which keeps the loop valid.
    for (auto plan = m_plans.begin(); plan != m_plans.end();)
        plan = plan->first.first == device ? m_plans.erase(plan) : std::next(plan);
    for (const Devices::WallEntry &wall : walls) {
        list.push_back(Layout(wall));
        m_plans[{ device, wall.id }] = WallPlan { wall.schemes, wall.currentScheme };
    }
}

void WallCopy::PutWall(std::int64_t device, const Devices::WallEntry &wall, bool withPlan)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Devices::WallEntry> &list = m_walls[device];
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const Devices::WallEntry &entry) { return entry.id == wall.id; });
    if (found != list.end())
        *found = Layout(wall);
    else
        list.push_back(Layout(wall));
    // Without the plan flag, a plan already stored for this wall stays as it was.
    if (withPlan)
        m_plans[{ device, wall.id }] = WallPlan { wall.schemes, wall.currentScheme };
}

void WallCopy::RemoveWall(std::int64_t device, int wallId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_walls.find(device);
    if (found != m_walls.end()) {
        std::vector<Devices::WallEntry> &list = found->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                       [wallId](const Devices::WallEntry &entry) { return entry.id == wallId; }),
            list.end());
    }
    m_plans.erase({ device, wallId });
}

void WallCopy::RemoveDevice(std::int64_t device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_walls.erase(device);
    for (auto plan = m_plans.begin(); plan != m_plans.end();)
        plan = plan->first.first == device ? m_plans.erase(plan) : std::next(plan);
}

// An unknown device or wall is passed over silently and nothing is created.
void WallCopy::SetEnabled(std::int64_t device, int wallId, bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_walls.find(device);
    if (found == m_walls.end())
        return;
    for (Devices::WallEntry &wall : found->second) {
        if (wall.id == wallId)
            wall.enabled = enabled;
    }
}

void WallCopy::PutPlan(std::int64_t device, int wallId, const WallPlan &plan)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans[{ device, wallId }] = plan;
}

bool WallCopy::Plan(std::int64_t device, int wallId, WallPlan *plan) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_plans.find({ device, wallId });
    if (found == m_plans.end())
        return false;
    *plan = found->second;
    return true;
}

bool WallCopy::Walls(std::int64_t device, std::vector<Devices::WallEntry> *walls) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_walls.find(device);
    if (found == m_walls.end())
        return false;
    *walls = found->second;
    return true;
}

std::vector<std::int64_t> WallCopy::Devices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::int64_t> devices;
    // The map is ordered by device id, which gives the ascending result without a sort.
    for (const auto &entry : m_walls) {
        if (!entry.second.empty())
            devices.push_back(entry.first);
    }
    return devices;
}

bool WallCopy::ReadFile(const std::string &path, std::string *text, std::string *fault)
{
    // A missing file counts as success here and leaves the text empty, which LoadFile takes as
    // nothing to load.
    return ReadWholeFile(path, WallFiles::kMaxBytes, text, fault) != FileRead::Unreadable;
}

bool WallCopy::LoadFile(const std::string &path, const char *what, const Take &take)
{
    std::string text, fault;
    // Empty text succeeds before the parser is called, since an empty text has no root element and
    // would be refused. The fault comes from whichever of the two steps failed.
    if (ReadFile(path, &text, &fault) && (text.empty() || take(text, &fault)))
        return true;
    VBL_WARNING("%s %s: %s; kept as %s.bad", what, path.c_str(), fault.c_str(), path.c_str());
    // With the file moved away, the next load finds none and does not report the same fault again.
    const std::string aside = path + ".bad";
    std::rename(path.c_str(), aside.c_str());
    return false;
}

bool WallCopy::SaveFile(const std::string &path, const char *what, const std::string &text)
{
    std::string error;
    if (vbl::DFile::WriteReplacing(path, text, &error))
        return true;
    VBL_WARNING("%s %s not written: %s", what, path.c_str(), error.c_str());
    return false;
}

bool WallCopy::LoadWallFile(const std::string &path)
{
    return LoadFile(path, "wall file", [this](const std::string &text, std::string *fault) {
        WallTable read;
        if (!WallFiles::ParseWalls(text, &read, fault))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Insert leaves an existing key alone, so a device already in the copy keeps its whole
        // list; walls are not merged one by one. If device 7 was learned with wall 1, a file
        // holding walls 1 and 2 of device 7 changes nothing.
        for (auto &device : read)
            m_walls.insert(std::move(device));
        return true;
    });
}

bool WallCopy::SaveWallFile(const std::string &path) const
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        text = WallFiles::RenderWalls(m_walls);
    }
    return SaveFile(path, "wall file", text);
}

bool WallCopy::LoadPlanFile(const std::string &path)
{
    return LoadFile(path, "plan file", [this](const std::string &text, std::string *fault) {
        PlanTable read;
        if (!WallFiles::ParsePlans(text, &read, fault))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The key here is device and wall, so a file can add the plan of wall 2 while the plan
        // already held for wall 1 of the same device stays.
        for (auto &plan : read)
            m_plans.insert(std::move(plan));
        return true;
    });
}

bool WallCopy::SavePlanFile(const std::string &path) const
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        text = WallFiles::RenderPlans(m_plans);
    }
    return SaveFile(path, "plan file", text);
}

void WallCopy::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_walls.clear();
    m_plans.clear();
}

} // namespace KeltoLogicDetail
