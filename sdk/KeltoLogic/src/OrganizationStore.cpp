/*
 * Holds groups, regions, devices, channels and maps in one hash map per kind, joined by ids
 * instead of pointers. A record's place is stored twice, as the id of its owner in the record and
 * as an entry in the owner's child set (topGroups or topRegions at the top level), and adding,
 * moving or removing has to change both sides together. Link rebuilds the sets from the stored ids
 * and rejects missing owners and rings. The other methods rely on that, since operator[] would
 * silently create a blank record for an unknown id. No method here takes a lock.
 */
#include "OrganizationStore.h"

#include <algorithm>
#include <functional>

namespace KeltoLogicDetail {

namespace {

// Moves a group or region under another (-1: to the top level); not the root, nor into its own
// subtree.
template <class Node>
bool MoveInTree(std::unordered_map<std::int64_t, Node> &nodes, std::set<std::int64_t> &tops,
    std::set<std::int64_t> Node::*children, std::int64_t id, std::int64_t parent)
{
    auto node = nodes.find(id);
    if (node == nodes.end() || id == OrganizationStore::kRootId || (parent != -1 && !nodes.count(parent)))
        return false;
    // Climbs from the target to the top; meeting id on the way means the target lies in the
    // subtree being moved. With 1 above 2 above 3, moving 2 below 3 visits 3, then 2, and is
    // refused. For a parent of -1 the loop does not run.
    for (std::int64_t above = parent; above != -1; above = nodes[above].parent) {
        if (above == id)
            return false;
    }
    // The old entry has to go before parent is overwritten, as the old parent tells which set
    // holds id. Moving to the same parent erases and inserts again and returns true.
    if (node->second.parent == -1)
        tops.erase(id);
    else
        (nodes[node->second.parent].*children).erase(id);
    node->second.parent = parent;
    if (parent == -1)
        tops.insert(id);
    else
        (nodes[parent].*children).insert(id);
    return true;
}

// True when following the parents from every node ends at the top (-1): no ring, no missing
// parent. 'parentOf' gives a node's parent, or a value below -1 for an unknown node.
template <class Map> bool NoRing(const Map &nodes, const std::function<std::int64_t(std::int64_t)> &parentOf)
{
    std::unordered_map<std::int64_t, char> state; // 1 on the current path, 2 known to reach the top
    state.reserve(nodes.size());
    std::vector<std::int64_t> path;
    for (const auto &entry : nodes) {
        std::int64_t id = entry.first;
        path.clear();
        while (id != -1) {
            // An id not seen before starts at 0. A missing parent gets a mark too, but parentOf
            // then gives -2 for it and the walk fails.
            char &mark = state[id];
            if (mark == 2)
                break;
            // A 1 found here was set on this same walk, since finished walks are turned to 2: with
            // 4 below 5 and 5 below 4, the walk 4, 5, 4 ends here.
            if (mark == 1)
                return false;
            mark = 1;
            path.push_back(id);
            id = parentOf(id);
            if (id < -1)
                return false;
        }
        // Later walks stop as soon as they join this path, so each node is walked once and the
        // check stays linear in the number of nodes.
        for (std::int64_t walked : path)
            state[walked] = 2;
    }
    return true;
}

} // namespace

OrganizationStore::OrganizationStore()
{
    GroupNode group;
    group.id = kRootId;
    group.defaultName = true;
    groups.emplace(kRootId, group);
    topGroups.insert(kRootId);
    RegionNode region;
    region.id = kRootId;
    region.defaultName = true;
    regions.emplace(kRootId, region);
    topRegions.insert(kRootId);
}

// Never lowers the counter: after a largest id of 40 the next one is at least 41.
void OrganizationStore::CountFrom(std::int64_t largestId) { m_nextId = std::max(m_nextId, largestId + 1); }

// Drops the child sets and builds them again from the ids in the records, so it can be run more
// than once. After a false return the sets may be empty or half filled; Parse then discards its
// local store.
bool OrganizationStore::Link(std::string *fault)
{
    auto fail = [fault](const std::string &text) {
        *fault = text;
        return false;
    };
    topGroups.clear();
    topRegions.clear();
    for (auto &entry : groups)
        entry.second.groups.clear(), entry.second.devices.clear(), entry.second.emaps.clear();
    for (auto &entry : regions)
        entry.second.regions.clear(), entry.second.channels.clear(), entry.second.emaps.clear();
    for (auto &entry : devices)
        entry.second.channels.clear();
    for (auto &entry : emaps)
        entry.second.emaps.clear();

    if (groups.at(kRootId).parent != -1 || regions.at(kRootId).parent != -1)
        return fail("the root group or region has a parent");
    auto groupParent = [this](std::int64_t id) {
        auto found = groups.find(id);
        return found == groups.end() ? std::int64_t(-2) : found->second.parent;
    };
    auto regionParent = [this](std::int64_t id) {
        auto found = regions.find(id);
        return found == regions.end() ? std::int64_t(-2) : found->second.parent;
    };
    auto emapParent = [this](std::int64_t id) {
        auto found = emaps.find(id);
        return found == emaps.end() ? std::int64_t(-2) : found->second.parent;
    };
    if (!NoRing(groups, groupParent))
        return fail("a group hangs below a missing group or below itself");
    if (!NoRing(regions, regionParent))
        return fail("a region hangs below a missing region or below itself");
    if (!NoRing(emaps, emapParent))
        return fail("a map hangs below a missing map or below itself");

    // NoRing has shown that every parent exists, so operator[] adds nothing to the map being
    // iterated; an insertion could rehash it and invalidate the loop's iterators.
    for (auto &entry : groups) {
        if (entry.second.parent == -1)
            topGroups.insert(entry.first);
        else
            groups[entry.second.parent].groups.insert(entry.first);
    }
    for (auto &entry : regions) {
        if (entry.second.parent == -1)
            topRegions.insert(entry.first);
        else
            regions[entry.second.parent].regions.insert(entry.first);
    }
    for (auto &entry : devices) {
        auto group = groups.find(entry.second.group);
        if (group == groups.end())
            return fail("device " + std::to_string(entry.first) + " lies in a missing group");
        group->second.devices.insert(entry.first);
    }
    for (auto &entry : channels) {
        auto device = devices.find(entry.second.device);
        auto region = regions.find(entry.second.region);
        if (device == devices.end() || region == regions.end())
            return fail("channel " + std::to_string(entry.first) + " belongs to a missing device or region");
        device->second.channels.insert(entry.first);
        region->second.channels.insert(entry.first);
    }
    for (auto &entry : emaps) {
        EmapNode &emap = entry.second;
        auto group = groups.find(emap.group);
        auto region = regions.find(emap.region);
        if (group == groups.end() || region == regions.end())
            return fail("map " + std::to_string(entry.first) + " lies in a missing group or region");
        // A child map is listed only by its parent map, though its own group and region must exist
        // as well.
        if (emap.parent != -1) {
            emaps[emap.parent].emaps.insert(entry.first);
        } else {
            group->second.emaps.insert(entry.first);
            region->second.emaps.insert(entry.first);
        }
    }
    return true;
}

// Needs an existing group and an id no other device has, as a record under the same id is
// overwritten without being unlisted first.
void OrganizationStore::AddDevice(const DeviceNode &device)
{
    devices[device.id] = device;
    groups[device.group].devices.insert(device.id);
}

void OrganizationStore::RemoveDevice(std::int64_t id)
{
    auto device = devices.find(id);
    if (device == devices.end())
        return;
    // Loops over a copy because RemoveChannel erases from this very set; it also unlists the
    // channels from their regions.
    for (std::int64_t channel : std::set<std::int64_t>(device->second.channels))
        RemoveChannel(channel);
    groups[device->second.group].devices.erase(id);
    devices.erase(device);
}

bool OrganizationStore::MoveDevice(std::int64_t id, std::int64_t group)
{
    auto device = devices.find(id);
    auto target = groups.find(group);
    if (device == devices.end() || target == groups.end())
        return false;
    // Both lookups have succeeded by now, so a false return changes nothing. The old group is
    // unlisted while the record still names it.
    groups[device->second.group].devices.erase(id);
    device->second.group = group;
    target->second.devices.insert(id);
    return true;
}

void OrganizationStore::AddChannel(const ChannelNode &channel)
{
    channels[channel.id] = channel;
    devices[channel.device].channels.insert(channel.id);
    regions[channel.region].channels.insert(channel.id);
}

void OrganizationStore::RemoveChannel(std::int64_t id)
{
    auto channel = channels.find(id);
    if (channel == channels.end())
        return;
    // The record is erased last, because it names the device and region whose sets must drop the
    // id.
    devices[channel->second.device].channels.erase(id);
    regions[channel->second.region].channels.erase(id);
    channels.erase(channel);
}

bool OrganizationStore::MoveChannel(std::int64_t id, std::int64_t region)
{
    auto channel = channels.find(id);
    auto target = regions.find(region);
    if (channel == channels.end() || target == regions.end())
        return false;
    regions[channel->second.region].channels.erase(id);
    channel->second.region = region;
    target->second.channels.insert(id);
    return true;
}

bool OrganizationStore::MoveGroup(std::int64_t id, std::int64_t parent)
{
    return MoveInTree(groups, topGroups, &GroupNode::groups, id, parent);
}

bool OrganizationStore::MoveRegion(std::int64_t id, std::int64_t parent)
{
    return MoveInTree(regions, topRegions, &RegionNode::regions, id, parent);
}

void OrganizationStore::SetEmapTree(std::int64_t id, std::int64_t group, std::int64_t region)
{
    // A stack of ids in place of recursion, so deep nesting costs no call stack. For map 10 with
    // child maps 11 and 12 it goes {10}, {11, 12}, {11}, {}. It ends because the map tree has no
    // rings.
    std::vector<std::int64_t> pending { id };
    while (!pending.empty()) {
        EmapNode &emap = emaps[pending.back()];
        pending.pop_back();
        emap.group = group;
        emap.region = region;
        pending.insert(pending.end(), emap.emaps.begin(), emap.emaps.end());
    }
}

bool OrganizationStore::MoveEmapToGroup(std::int64_t id, std::int64_t group)
{
    return groups.count(group) && MoveEmap(id, group, true);
}

bool OrganizationStore::MoveEmapToRegion(std::int64_t id, std::int64_t region)
{
    return regions.count(region) && MoveEmap(id, region, false);
}

bool OrganizationStore::MoveEmap(std::int64_t id, std::int64_t target, bool toGroup)
{
    auto emap = emaps.find(id);
    if (emap == emaps.end())
        return false;
    EmapNode &node = emap->second;
    // A map that hangs directly in its group and region is listed by both.
    if (node.parent != -1) {
        emaps[node.parent].emaps.erase(id);
        node.parent = -1;
    } else {
        groups[node.group].emaps.erase(id);
        regions[node.region].emaps.erase(id);
    }
    // The side that toGroup does not pick keeps its value. Moving map 12, which hangs below map 10
    // in group 3 and region 5, to group 8 takes it out of map 10, gives it and its submaps group 8
    // and region 5, and lists it in both. The old sets had to be cleaned above, before this call
    // overwrites the ids that name them.
    SetEmapTree(id, toGroup ? target : node.group, toGroup ? node.region : target);
    groups[node.group].emaps.insert(id);
    regions[node.region].emaps.insert(id);
    return true;
}

namespace {

template <class Map> Map CompactCopy(const Map &nodes)
{
    const std::vector<std::int64_t> ids = OrganizationStore::SortedIds(nodes);
    // Ids hash to themselves: buckets for the whole span of ids (within reason) keep ids of one
    // kind that lie among those of the others from sharing buckets.
    Map compact;
    // Ids 5, 7 and 12 span 8, less than 4 * 3 = 12, so room for 8 is reserved; ids 1 and 1000 span
    // 1000 but are capped at 4 * 2 = 8. The test for empty keeps back() and front() off an empty
    // vector.
    const std::size_t span = ids.empty() ? 0 : std::size_t(ids.back() - ids.front()) + 1;
    compact.reserve(std::min(span, 4 * ids.size()));
    for (std::int64_t id : ids)
        compact.emplace(id, nodes.at(id)); // a copy: the child sets get fresh nodes in order too
    return compact;
}

} // namespace

void OrganizationStore::Compact()
{
    // Every copy is made before any old node is freed: the allocator hands freed nodes out again
    // first, so copies made after one map's old nodes went would lie where those were, in the
    // order a tree frees them, and a getter reading the records in order would miss the cache
    // at every child set.
    auto compactGroups = CompactCopy(groups);
    auto compactRegions = CompactCopy(regions);
    auto compactDevices = CompactCopy(devices);
    auto compactChannels = CompactCopy(channels);
    auto compactEmaps = CompactCopy(emaps);
    // After the swaps the locals own the old nodes and free them on return, so a pointer or
    // reference to a record taken before Compact dangles afterwards.
    groups.swap(compactGroups);
    regions.swap(compactRegions);
    devices.swap(compactDevices);
    channels.swap(compactChannels);
    emaps.swap(compactEmaps);
}

// Includes the root group and region, so a newly made store gives 2.
std::size_t OrganizationStore::NodeCount() const
{
    return groups.size() + regions.size() + devices.size() + channels.size() + emaps.size();
}

} // namespace KeltoLogicDetail
