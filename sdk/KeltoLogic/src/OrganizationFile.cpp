/*
 * Converts between the organisation's XML text and an OrganizationStore. Parse reads the elements
 * into a local store, lets the store's Link check the references and build the child sets, and
 * only then replaces the caller's store, so a failed parse leaves that one untouched. Render goes
 * the other way and writes the records with the ids they refer to, but neither the child sets nor
 * the next free id, which Parse works out again.
 */
#include "OrganizationFile.h"

#include "XmlAttributes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace KeltoLogicDetail {

namespace {

using Attributes = XmlAttributes;

// Integer members such as port convert to int64 here, so one overload serves ids and plain numbers
// alike.
void Set(pugi::xml_node &node, const char *name, std::int64_t value) { SetAttribute(node, name, value); }

void Set(pugi::xml_node &node, const char *name, const std::string &value) { SetAttribute(node, name, value); }

// Groups or regions: the root keeps showing the module's default name until it is renamed.
template <class Node>
void RenderTree(pugi::xml_node &root, const char *element, const std::unordered_map<std::int64_t, Node> &nodes)
{
    // A hash map's own order is unspecified; going by sorted ids gives equal stores the same text.
    for (std::int64_t id : OrganizationStore::SortedIds(nodes)) {
        const Node &tree = nodes.at(id);
        pugi::xml_node node = root.append_child(element);
        Set(node, "id", id);
        Set(node, "parent", tree.parent);
        // A missing name on the root is what makes Parse set defaultName again, so the default
        // survives a save and a load.
        if (!tree.defaultName)
            Set(node, "name", tree.name);
    }
}

} // namespace

bool OrganizationFile::Parse(const std::string &text, OrganizationStore *store, std::string *fault)
{
    pugi::xml_document document;
    if (!ParseXmlDocument(text, kMaxBytes, "Organization", &document, fault))
        return false;
    const pugi::xml_node root = document.document_element();

    OrganizationStore read;
    bool rootGroupNamed = false;
    bool rootRegionNamed = false;
    bool rootGroupSeen = false;
    bool rootRegionSeen = false;
    std::int64_t largest = OrganizationStore::kRootId;
    for (const pugi::xml_node &node : root.children()) {
        if (node.type() != pugi::node_element)
            continue;
        const std::string kind = node.name();
        // Unknown elements are skipped before their id is looked at, so one without an id does not
        // fail the file.
        if (kind != "Group" && kind != "Region" && kind != "Device" && kind != "Channel" && kind != "Emap")
            continue;
        Attributes attributes(node, fault);
        std::int64_t id = 0;
        if (!attributes.Id("id", &id))
            return false;
        // Each kind is checked against its own map, so Device 7 and Channel 7 can stand side by
        // side.
        const bool taken = kind == "Group" ? read.groups.count(id) != 0
            : kind == "Region"             ? read.regions.count(id) != 0
            : kind == "Device"             ? read.devices.count(id) != 0
            : kind == "Channel"            ? read.channels.count(id) != 0
                                           : read.emaps.count(id) != 0;
        // The root group and region are made before the file is read.
        const bool root = id == OrganizationStore::kRootId && (kind == "Group" || kind == "Region");
        // Id 1 is already in groups and regions from the store's constructor, so the first Group
        // with id 1 passes although taken is true; a second one finds rootGroupSeen set and fails.
        // A second Group 5 fails at once, because root is false for it.
        if (taken && !(root && !(kind == "Group" ? rootGroupSeen : rootRegionSeen))) {
            *fault = "two of " + kind + " have the id " + std::to_string(id);
            return false;
        }
        if (root)
            (kind == "Group" ? rootGroupSeen : rootRegionSeen) = true;
        // One maximum across all kinds, because they share the store's id counter: with Device 7
        // and Channel 40 it ends at 40, and the counter at 41 or more.
        largest = std::max(largest, id);
        if (kind == "Group") {
            GroupNode group;
            group.id = id;
            if (!attributes.Parent("parent", &group.parent) || !attributes.Text("name", &group.name))
                return false;
            // Kept in a flag because defaultName is only set after the loop, where a root that the
            // file leaves out is handled too.
            if (id == OrganizationStore::kRootId)
                rootGroupNamed = attributes.Has("name");
            read.groups[id] = group;
        } else if (kind == "Region") {
            RegionNode region;
            region.id = id;
            if (!attributes.Parent("parent", &region.parent) || !attributes.Text("name", &region.name))
                return false;
            if (id == OrganizationStore::kRootId)
                rootRegionNamed = attributes.Has("name");
            read.regions[id] = region;
        } else if (kind == "Device") {
            DeviceNode device;
            device.id = id;
            // Without a group attribute the member keeps its initial value, which Link still
            // checks against the groups read. The chain stops at the first attribute that fails.
            if ((attributes.Has("group") && !attributes.Id("group", &device.group))
                || !attributes.Text("name", &device.name) || !attributes.Text("address", &device.address)
                || !attributes.Int("port", 0, 65535, &device.port) || !attributes.Int("type", 0, 255, &device.type)
                || !attributes.Int("category", 0, 255, &device.category)
                || (attributes.Has("streams") && !attributes.Int("streams", 1, 16, &device.streams)))
                return false;
            read.devices[id] = device;
        } else if (kind == "Channel") {
            ChannelNode channel;
            channel.id = id;
            // The device is required and the region optional. Neither has to have been read yet;
            // Link looks them up at the end.
            if (!attributes.Id("device", &channel.device)
                || (attributes.Has("region") && !attributes.Id("region", &channel.region))
                || !attributes.Text("name", &channel.name) || !attributes.Int("number", 0, 65535, &channel.number)
                || !attributes.Int("kind", 0, 255, &channel.kind))
                return false;
            read.channels[id] = channel;
        } else {
            EmapNode emap;
            emap.id = id;
            if (!attributes.Parent("parent", &emap.parent)
                || (attributes.Has("group") && !attributes.Id("group", &emap.group))
                || (attributes.Has("region") && !attributes.Id("region", &emap.region))
                || !attributes.Text("name", &emap.name))
                return false;
            read.emaps[id] = emap;
        }
    }
    // The root group and region are there whether the file lists them or not.
    read.groups[OrganizationStore::kRootId].id = OrganizationStore::kRootId;
    // True both for a root the file leaves out and for one listed without a name.
    read.groups[OrganizationStore::kRootId].defaultName = !rootGroupNamed;
    read.regions[OrganizationStore::kRootId].id = OrganizationStore::kRootId;
    read.regions[OrganizationStore::kRootId].defaultName = !rootRegionNamed;
    // Has to wait until all elements are read, because a child may come before its parent. It also
    // needs both roots in place, as it reads them with at(), which throws for a missing key.
    if (!read.Link(fault))
        return false;
    read.CountFrom(largest);
    read.Compact();
    *store = std::move(read);
    return true;
}

std::string OrganizationFile::Render(const OrganizationStore &store)
{
    pugi::xml_document document;
    pugi::xml_node root = NewXmlDocument(&document, "Organization");
    RenderTree(root, "Group", store.groups);
    RenderTree(root, "Region", store.regions);
    for (std::int64_t id : OrganizationStore::SortedIds(store.devices)) {
        const DeviceNode &device = store.devices.at(id);
        pugi::xml_node node = root.append_child("Device");
        Set(node, "id", id);
        Set(node, "group", device.group);
        Set(node, "name", device.name);
        Set(node, "address", device.address);
        Set(node, "port", device.port);
        Set(node, "type", device.type);
        Set(node, "category", device.category);
        // Written only when it differs from 1; on reading, a missing attribute leaves the member's
        // initial value.
        if (device.streams != 1)
            Set(node, "streams", device.streams);
    }
    for (std::int64_t id : OrganizationStore::SortedIds(store.channels)) {
        const ChannelNode &channel = store.channels.at(id);
        pugi::xml_node node = root.append_child("Channel");
        Set(node, "id", id);
        Set(node, "device", channel.device);
        Set(node, "region", channel.region);
        Set(node, "name", channel.name);
        Set(node, "number", channel.number);
        Set(node, "kind", channel.kind);
    }
    for (std::int64_t id : OrganizationStore::SortedIds(store.emaps)) {
        const EmapNode &emap = store.emaps.at(id);
        pugi::xml_node node = root.append_child("Emap");
        Set(node, "id", id);
        Set(node, "parent", emap.parent);
        Set(node, "group", emap.group);
        Set(node, "region", emap.region);
        Set(node, "name", emap.name);
    }
    return XmlDocumentText(document);
}

} // namespace KeltoLogicDetail
