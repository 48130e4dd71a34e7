#pragma once

#include "WallFiles.h"

#include <functional>
#include <mutex>

namespace KeltoLogicDetail {

// The TV-wall module's copy of each decoder's walls (their screens and outputs) and schemes, by
// device id: what the getters answer from, and what the wall file and the plan file keep.
// Thread-safe.
class WallCopy
{
public:
    // What a decoder told: its walls and their schemes replace what the copy held of it.
    void Learn(std::int64_t device, const std::vector<Devices::WallEntry> &walls);
    // A wall added or changed on the decoder; its schemes follow the decoder's when 'withPlan'.
    void PutWall(std::int64_t device, const Devices::WallEntry &wall, bool withPlan);
    void RemoveWall(std::int64_t device, int wallId);
    void RemoveDevice(std::int64_t device);
    void SetEnabled(std::int64_t device, int wallId, bool enabled);
    void PutPlan(std::int64_t device, int wallId, const WallPlan &plan);
    bool Plan(std::int64_t device, int wallId, WallPlan *plan) const;

    // False when the copy knows nothing of the device.
    bool Walls(std::int64_t device, std::vector<Devices::WallEntry> *walls) const;
    // The devices that have walls, ascending.
    std::vector<std::int64_t> Devices() const;

    // The files: what a file holds fills in what the copy has not learned otherwise; a file that
    // cannot be used is logged once, kept aside as "<file>.bad" and adds nothing. False then.
    bool LoadWallFile(const std::string &path);
    bool SaveWallFile(const std::string &path) const;
    bool LoadPlanFile(const std::string &path);
    bool SavePlanFile(const std::string &path) const;

    void Clear();

private:
    // The screens and outputs of a wall, without what a decoder keeps of its windows.
    static Devices::WallEntry Layout(const Devices::WallEntry &wall);
    // Takes a file's text into the copy; false and the fault when it cannot.
    using Take = std::function<bool(const std::string &text, std::string *fault)>;
    // Reads a file whole: a missing one is an empty text.
    static bool ReadFile(const std::string &path, std::string *text, std::string *fault);
    static bool LoadFile(const std::string &path, const char *what, const Take &take);
    static bool SaveFile(const std::string &path, const char *what, const std::string &text);

    mutable std::mutex m_mutex;
    WallTable m_walls;
    PlanTable m_plans;
};

} // namespace KeltoLogicDetail
