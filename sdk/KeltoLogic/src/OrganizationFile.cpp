#include "OrganizationFile.h"

#include "vbl/pugixml.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace KeltoLogicDetail {

namespace pugi = vbl::pugi;

namespace {

const std::int64_t kMaxId = std::int64_t(1) << 62;

// Reads the attributes of one element strictly: a missing attribute keeps its default, a present
// one must be a whole number within range.
class Attributes
{
public:
    Attributes(const pugi::xml_node &node, std::string *fault)
        : m_node(node)
        , m_fault(fault)
    {
    }

    bool Number(const char *name, long long low, long long high, std::int64_t *out)
    {
        const pugi::xml_attribute attribute = m_node.attribute(name);
        if (!attribute)
            return true;
        const char *text = attribute.value();
        char *end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &end, 10);
        if (!*text || *end || errno == ERANGE || value < low || value > high)
            return Fail(name);
        *out = value;
        return true;
    }
    bool Int(const char *name, int low, int high, int *out)
    {
        std::int64_t value = *out;
        if (!Number(name, low, high, &value))
            return false;
        *out = int(value);
        return true;
    }
    // A node id: required, positive, and far enough from the end of the range that new ids can
    // follow it.
    bool Id(const char *name, std::int64_t *out)
    {
        if (!m_node.attribute(name))
            return Fail(name);
        return Number(name, 1, kMaxId, out);
    }
    // A parent: -1 or a node id.
    bool Parent(const char *name, std::int64_t *out)
    {
        if (!Number(name, -1, kMaxId, out))
            return false;
        return *out != 0 || Fail(name);
    }
    bool Text(const char *name, std::string *out)
    {
        const pugi::xml_attribute attribute = m_node.attribute(name);
        if (attribute)
            *out = attribute.value();
        return true;
    }
    bool Has(const char *name) const { return bool(m_node.attribute(name)); }

private:
    bool Fail(const char *name)
    {
        *m_fault = std::string("a ") + m_node.name() + " has a bad \"" + name + "\" (at byte "
            + std::to_string(m_node.offset_debug()) + ")";
        return false;
    }

    const pugi::xml_node &m_node;
    std::string *m_fault;
};

void Set(pugi::xml_node &node, const char *name, std::int64_t value)
{
    node.append_attribute(name) = static_cast<long long>(value);
}

void Set(pugi::xml_node &node, const char *name, const std::string &value)
{
    node.append_attribute(name) = value.c_str();
}

// Groups or regions: the root keeps showing the module's default name until it is renamed.
template <class Node>
void RenderTree(pugi::xml_node &root, const char *element, const std::unordered_map<std::int64_t, Node> &nodes)
{
    for (std::int64_t id : OrganizationStore::SortedIds(nodes)) {
        const Node &tree = nodes.at(id);
        pugi::xml_node node = root.append_child(element);
        Set(node, "id", id);
        Set(node, "parent", tree.parent);
        if (!tree.defaultName)
            Set(node, "name", tree.name);
    }
}

} // namespace

bool OrganizationFile::Parse(const std::string &text, OrganizationStore *store, std::string *fault)
{
    if (text.size() > kMaxBytes) {
        *fault = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return false;
    }
    pugi::xml_document document;
    // Escapes only: attribute values come back exactly as they were written.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_escapes);
    if (!parsed) {
        *fault = std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "Organization") != 0) {
        *fault = "the root element is not \"Organization\"";
        return false;
    }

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
        if (kind != "Group" && kind != "Region" && kind != "Device" && kind != "Channel" && kind != "Emap")
            continue;
        Attributes attributes(node, fault);
        std::int64_t id = 0;
        if (!attributes.Id("id", &id))
            return false;
        const bool taken = kind == "Group" ? read.groups.count(id) != 0
            : kind == "Region"             ? read.regions.count(id) != 0
            : kind == "Device"             ? read.devices.count(id) != 0
            : kind == "Channel"            ? read.channels.count(id) != 0
                                           : read.emaps.count(id) != 0;
        // The root group and region are made before the file is read.
        const bool root = id == OrganizationStore::kRootId && (kind == "Group" || kind == "Region");
        if (taken && !(root && !(kind == "Group" ? rootGroupSeen : rootRegionSeen))) {
            *fault = "two of " + kind + " have the id " + std::to_string(id);
            return false;
        }
        if (root)
            (kind == "Group" ? rootGroupSeen : rootRegionSeen) = true;
        largest = std::max(largest, id);
        if (kind == "Group") {
            GroupNode group;
            group.id = id;
            if (!attributes.Parent("parent", &group.parent) || !attributes.Text("name", &group.name))
                return false;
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
            if ((attributes.Has("group") && !attributes.Id("group", &device.group))
                || !attributes.Text("name", &device.name) || !attributes.Text("address", &device.address)
                || !attributes.Int("port", 0, 65535, &device.port) || !attributes.Int("type", 0, 255, &device.type)
                || !attributes.Int("category", 0, 255, &device.category))
                return false;
            read.devices[id] = device;
        } else if (kind == "Channel") {
            ChannelNode channel;
            channel.id = id;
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
    read.groups[OrganizationStore::kRootId].defaultName = !rootGroupNamed;
    read.regions[OrganizationStore::kRootId].id = OrganizationStore::kRootId;
    read.regions[OrganizationStore::kRootId].defaultName = !rootRegionNamed;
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
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("Organization");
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
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

} // namespace KeltoLogicDetail
