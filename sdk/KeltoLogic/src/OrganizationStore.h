#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace KeltoLogicDetail {

struct GroupNode
{
    std::int64_t id = 0;
    std::int64_t parent = -1; // -1: a top group
    std::string name;
    bool defaultName = false; // the root group until it is renamed: shows the module's default name
    std::set<std::int64_t> groups, devices, emaps;
};

struct RegionNode
{
    std::int64_t id = 0;
    std::int64_t parent = -1;
    std::string name;
    bool defaultName = false;
    std::set<std::int64_t> regions, channels, emaps;
};

struct DeviceNode
{
    std::int64_t id = 0;
    std::int64_t group = 1;
    std::string name;
    std::string address;
    int port = 0;
    int type = 0;
    int category = 0;
    int streams = 1; // a camera's video streams (main and assist)
    // Kept in memory only.
    int protocol = 1;
    std::string user;
    std::string password;
    bool addedByAddress = false; // by AddDevice
    std::set<std::int64_t> channels;
    // What the device told at its last login.
    bool online = false;
    std::string model;
    std::string serial;
    int videoInputs = 0;
    std::vector<int> present;
    bool freeWindows = false;
};

struct ChannelNode
{
    std::int64_t id = 0;
    std::int64_t device = 0;
    std::int64_t region = 1;
    std::string name;
    int number = 0;
    int kind = 1;
};

struct EmapNode
{
    std::int64_t id = 0;
    std::int64_t parent = -1; // -1: directly in its group (or region)
    std::int64_t group = 1;
    std::int64_t region = 1;
    std::string name;
    std::string picture; // in memory only
    std::string remark;
    std::set<std::int64_t> emaps;
};

// The organisation in memory: every node by id in hash maps, each parent holding the ascending
// ids of its children. One id counter serves every kind, so a new node's id is new to all kinds.
// The root group and the root region have the id 1 and are always there.
class OrganizationStore
{
public:
    static constexpr std::int64_t kRootId = 1;

    OrganizationStore();

    std::int64_t NewId() { return m_nextId++; }
    // Lets NewId continue after the largest id in use.
    void CountFrom(std::int64_t largestId);

    // Connects the children to their parents from the nodes' own parent fields, after nodes were
    // put in directly (as the file reader does). False, and the fault, for a node whose parent is
    // missing or for a ring of parents.
    bool Link(std::string *fault);

    // Changes that keep the parents' child sets in step; false for an unknown id or a move that
    // is not possible (a group into itself or its subtree, the root anywhere).
    void AddDevice(const DeviceNode &device);
    void RemoveDevice(std::int64_t id);
    bool MoveDevice(std::int64_t id, std::int64_t group);
    void AddChannel(const ChannelNode &channel);
    void RemoveChannel(std::int64_t id);
    bool MoveChannel(std::int64_t id, std::int64_t region);
    bool MoveGroup(std::int64_t id, std::int64_t parent);
    bool MoveRegion(std::int64_t id, std::int64_t parent);
    // The map, and the maps below it, then hang directly in the group or region.
    bool MoveEmapToGroup(std::int64_t id, std::int64_t group);
    bool MoveEmapToRegion(std::int64_t id, std::int64_t region);

    std::size_t NodeCount() const;
    // The ids of a kind's nodes, ascending.
    template <class Map> static std::vector<std::int64_t> SortedIds(const Map &nodes)
    {
        std::vector<std::int64_t> ids;
        ids.reserve(nodes.size());
        for (const auto &entry : nodes)
            ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Lays each kind's nodes out anew in ascending id order, so that reading a large organisation
    // in that order (as trees build themselves) walks memory in order too.
    void Compact();

    std::unordered_map<std::int64_t, GroupNode> groups;
    std::unordered_map<std::int64_t, RegionNode> regions;
    std::unordered_map<std::int64_t, DeviceNode> devices;
    std::unordered_map<std::int64_t, ChannelNode> channels;
    std::unordered_map<std::int64_t, EmapNode> emaps;
    std::set<std::int64_t> topGroups, topRegions;

private:
    bool MoveEmap(std::int64_t id, std::int64_t target, bool toGroup);
    void SetEmapTree(std::int64_t id, std::int64_t group, std::int64_t region);

    std::int64_t m_nextId = kRootId + 1;
};

} // namespace KeltoLogicDetail
