/*
 * Turns the table of walls and the table of plans into XML text and back. Both parsers go down the
 * tree through nested ForEach calls whose callbacks return false at the first fault; that false
 * travels up through the levels while the message waits in the shared fault string. Results gather
 * in a local table that replaces the caller's after the last element has passed. The writers go
 * down the same structure with the same element and attribute names, so a name, level or range
 * changed on one side needs its counterpart on the other.
 */
#include "WallFiles.h"

#include "XmlAttributes.h"

namespace KeltoLogicDetail {

namespace {

using Devices::WallEntry;

// Returns false so that a caller can set the message and refuse in one statement.
bool Fail(std::string *fault, const std::string &text)
{
    *fault = text;
    return false;
}

// The element children of a node with that name, at most 'most' of them; false past that.
template <class Each>
bool ForEach(const pugi::xml_node &parent, const char *name, int most, std::string *fault, Each each)
{
    // Counts matching elements only; children with other names are skipped without a fault.
    int count = 0;
    for (const pugi::xml_node &node : parent.children()) {
        if (!IsXmlElement(node, name))
            continue;
        // The count is checked before the callback runs, so with a limit of 4 the fifth match ends
        // the walk unread, after the first four were already handled. Callers therefore gather
        // into local values.
        if (++count > most)
            return Fail(fault, std::string("more than ") + std::to_string(most) + " of " + name + " in one place");
        // The fault is not set here: a callback that returns false must have filled it in itself.
        if (!each(node))
            return false;
    }
    return true;
}

// Reads one source for both Source and TourSource elements. The chain stops at the first attribute
// that is refused, leaving the earlier fields already written, so the target must be something the
// caller drops on failure. Channel and index accept -1 as well as zero and up, and stay goes up to
// 86400.
bool ReadSource(const pugi::xml_node &node, Devices::WallSource *source, std::string *fault)
{
    XmlAttributes read(node, fault);
    return read.Text("host", &source->host) && read.Int("channel", -1, 1 << 30, &source->channel)
        && read.Int("index", -1, 1 << 30, &source->index) && read.Int("stream", 0, 9, &source->stream)
        && read.Int("stay", 0, 86400, &source->stay) && read.Text("name", &source->name)
        && read.Text("deviceId", &source->deviceId);
}

// Must write the same attributes that ReadSource reads, with values inside its ranges, or a saved
// plan file is refused at the next load.
void WriteSource(pugi::xml_node node, const Devices::WallSource &source)
{
    SetAttribute(node, "host", source.host);
    SetAttribute(node, "channel", source.channel);
    SetAttribute(node, "index", source.index);
    SetAttribute(node, "stream", source.stream);
    SetAttribute(node, "stay", source.stay);
    SetAttribute(node, "name", source.name);
    SetAttribute(node, "deviceId", source.deviceId);
}

// Appends the windows of one screen in document order. A window joins the list after its
// attributes, its source and its tour sources have been read, so the list holds no half-read
// window; on a fault the windows before it remain in the list and the caller has to drop them.
bool ReadWindows(const pugi::xml_node &screen, std::vector<Devices::WallWindow> *windows, std::string *fault)
{
    return ForEach(screen, "Window", WallEntry::kMaxWindows, fault, [&](const pugi::xml_node &node) {
        Devices::WallWindow window;
        XmlAttributes read(node, fault);
        const int space = WallEntry::kSpace;
        // The id is asked for explicitly as well as range-checked, since a window has to have one.
        // The edges are each checked against 0 to kSpace on their own, and z may be negative.
        if (!read.Required("id") || !read.Int("id", 1, 1 << 30, &window.id)
            || !read.Int("z", -(1 << 30), 1 << 30, &window.z) || !read.Int("left", 0, space, &window.left)
            || !read.Int("top", 0, space, &window.top) || !read.Int("right", 0, space, &window.right)
            || !read.Int("bottom", 0, space, &window.bottom) || !read.Int("workMode", 1, 2, &window.workMode)
            || !read.Flag("audio", &window.audio) || !read.Flag("tour", &window.tour))
            return false;
        const pugi::xml_node bound = node.child("Source");
        // Records whether the element is there, not what it holds, so a bound source with empty
        // fields stays distinct from no source. WriteWindows keeps the distinction by writing the
        // element only when this flag is set.
        window.hasSource = bool(bound);
        if (bound && !ReadSource(bound, &window.source, fault))
            return false;
        if (!ForEach(node, "TourSource", WallEntry::kMaxSources, fault, [&](const pugi::xml_node &entry) {
                // The entry is added first and filled in place; if reading fails, the local window
                // is dropped together with it.
                window.tourSources.emplace_back();
                return ReadSource(entry, &window.tourSources.back(), fault);
            }))
            return false;
        windows->push_back(std::move(window));
        return true;
    });
}

// The order of the vector becomes the order of the elements, and ReadWindows restores it from
// there.
void WriteWindows(pugi::xml_node screen, const std::vector<Devices::WallWindow> &windows)
{
    for (const Devices::WallWindow &window : windows) {
        pugi::xml_node node = screen.append_child("Window");
        SetAttribute(node, "id", window.id);
        SetAttribute(node, "z", window.z);
        SetAttribute(node, "left", window.left);
        SetAttribute(node, "top", window.top);
        SetAttribute(node, "right", window.right);
        SetAttribute(node, "bottom", window.bottom);
        SetAttribute(node, "workMode", window.workMode);
        SetFlag(node, "audio", window.audio);
        SetFlag(node, "tour", window.tour);
        if (window.hasSource)
            WriteSource(node.append_child("Source"), window.source);
        for (const Devices::WallSource &source : window.tourSources)
            WriteSource(node.append_child("TourSource"), source);
    }
}

// The devices of a file, each with its id, in at most kMaxDevices elements with distinct ids.
template <class Each> bool ForEachDevice(const pugi::xml_node &root, std::string *fault, Each each)
{
    // Remembers ids across the whole file, because the same device in two elements would otherwise
    // have its walls mixed or overwritten. For devices 3, 5, 3 the third element is refused before
    // its callback runs.
    std::map<std::int64_t, bool> seen;
    return ForEach(root, "Device", WallFiles::kMaxDevices, fault, [&](const pugi::xml_node &node) {
        std::int64_t id = 0;
        if (!XmlAttributes(node, fault).Id("id", &id))
            return false;
        if (seen.count(id))
            return Fail(fault, "two devices have the id " + std::to_string(id));
        seen[id] = true;
        return each(id, node);
    });
}

} // namespace

// Builds walls from the inside out: outputs go into a screen, screens into a wall, and the wall
// into its device's list once it has passed its checks. On any fault the caller's table stays
// untouched.
bool WallFiles::ParseWalls(const std::string &text, WallTable *walls, std::string *fault)
{
    pugi::xml_document document;
    if (!ParseXmlDocument(text, kMaxBytes, "VideoWall", &document, fault))
        return false;
    WallTable read;
    const bool ok
        = ForEachDevice(document.document_element(), fault, [&](std::int64_t device, const pugi::xml_node &node) {
              // Creates the list even for a device without walls, so such a device survives a save
              // and a load. The reference stays valid during the walk because map entries do not
              // move.
              std::vector<WallEntry> &list = read[device];
              return ForEach(node, "Wall", WallEntry::kMaxWalls, fault, [&](const pugi::xml_node &wallNode) {
                  WallEntry wall;
                  XmlAttributes attributes(wallNode, fault);
                  if (!attributes.Required("id") || !attributes.Int("id", 1, 1000000, &wall.id)
                      || !attributes.Text("name", &wall.name) || !attributes.Flag("enabled", &wall.enabled))
                      return false;
                  // Wall ids need to differ within one device only; wall 1 may appear under device
                  // 3 and again under device 5.
                  for (const WallEntry &other : list) {
                      if (other.id == wall.id)
                          return Fail(fault, "two walls of a device have the id " + std::to_string(wall.id));
                  }
                  const bool screensRead = ForEach(
                      wallNode, "Screen", WallEntry::kMaxScreens, fault, [&](const pugi::xml_node &screenNode) {
                          Devices::WallScreen screen;
                          XmlAttributes read(screenNode, fault);
                          const int most = WallEntry::kMaxCell;
                          if (!read.Text("id", &screen.id) || !read.Text("name", &screen.name)
                              || !read.Int("unitWidth", 1, most, &screen.unitWidth)
                              || !read.Int("unitHeight", 1, most, &screen.unitHeight)
                              || !read.Int("left", 0, most, &screen.left) || !read.Int("top", 0, most, &screen.top)
                              || !read.Int("right", 0, most, &screen.right)
                              || !read.Int("bottom", 0, most, &screen.bottom))
                              return false;
                          if (!ForEach(
                                  screenNode, "Output", WallEntry::kMaxOutputs, fault, [&](const pugi::xml_node &out) {
                                      Devices::WallOutput output;
                                      XmlAttributes outRead(out, fault);
                                      // The number counts from zero, so its upper bound is one
                                      // less than the limit on outputs.
                                      if (!outRead.Text("name", &output.name)
                                          || !outRead.Int("number", 0, WallEntry::kMaxOutputs - 1, &output.number))
                                          return false;
                                      screen.outputs.push_back(output);
                                      return true;
                                  }))
                              return false;
                          wall.screens.push_back(std::move(screen));
                          return true;
                      });
                  // The attribute ranges look at one value at a time; this check sees the wall
                  // with its screens together, so it has to wait until they are all read.
                  if (!screensRead || !Devices::CheckWall(wall, fault))
                      return false;
                  list.push_back(std::move(wall));
                  return true;
              });
          });
    if (!ok)
        return false;
    *walls = std::move(read);
    return true;
}

// Devices come out in ascending id order and walls in list order, so an unchanged table gives the
// same text. Schemes are not written here; RenderPlans writes those from the plan table.
std::string WallFiles::RenderWalls(const WallTable &walls)
{
    pugi::xml_document document;
    pugi::xml_node root = NewXmlDocument(&document, "VideoWall");
    for (const auto &device : walls) {
        pugi::xml_node deviceNode = root.append_child("Device");
        SetAttribute(deviceNode, "id", device.first);
        for (const WallEntry &wall : device.second) {
            pugi::xml_node wallNode = deviceNode.append_child("Wall");
            SetAttribute(wallNode, "id", wall.id);
            SetAttribute(wallNode, "name", wall.name);
            SetFlag(wallNode, "enabled", wall.enabled);
            for (const Devices::WallScreen &screen : wall.screens) {
                pugi::xml_node node = wallNode.append_child("Screen");
                SetAttribute(node, "id", screen.id);
                SetAttribute(node, "name", screen.name);
                SetAttribute(node, "unitWidth", screen.unitWidth);
                SetAttribute(node, "unitHeight", screen.unitHeight);
                SetAttribute(node, "left", screen.left);
                SetAttribute(node, "top", screen.top);
                SetAttribute(node, "right", screen.right);
                SetAttribute(node, "bottom", screen.bottom);
                for (const Devices::WallOutput &output : screen.outputs) {
                    pugi::xml_node bound = node.append_child("Output");
                    SetAttribute(bound, "name", output.name);
                    SetAttribute(bound, "number", output.number);
                }
            }
        }
    }
    return XmlDocumentText(document);
}

// Works like ParseWalls, but each wall yields one entry keyed by device and wall id. A device
// element without walls therefore leaves no trace in the result.
bool WallFiles::ParsePlans(const std::string &text, PlanTable *plans, std::string *fault)
{
    pugi::xml_document document;
    if (!ParseXmlDocument(text, kMaxBytes, "VideoWallPlan", &document, fault))
        return false;
    PlanTable read;
    const bool ok = ForEachDevice(
        document.document_element(), fault, [&](std::int64_t device, const pugi::xml_node &node) {
            return ForEach(node, "Wall", WallEntry::kMaxWalls, fault, [&](const pugi::xml_node &wallNode) {
                // The plan of a wall is checked as the wall's schemes are.
                WallEntry wall;
                XmlAttributes attributes(wallNode, fault);
                if (!attributes.Required("id") || !attributes.Int("id", 1, 1000000, &wall.id)
                    || !attributes.Text("current", &wall.currentScheme))
                    return false;
                // The table being built doubles as the record of ids already seen, so the check
                // has to come before the entry is stored.
                if (read.count({ device, wall.id }))
                    return Fail(fault, "two walls of a device have the id " + std::to_string(wall.id));
                const bool schemesRead = ForEach(
                    wallNode, "Scheme", WallEntry::kMaxSchemes, fault, [&](const pugi::xml_node &schemeNode) {
                        Devices::WallScheme scheme;
                        XmlAttributes(schemeNode, fault).Text("name", &scheme.name);
                        if (!ForEach(schemeNode, "Screen", WallEntry::kMaxScreens, fault, [&](const pugi::xml_node &s) {
                                Devices::SchemeScreen screen;
                                XmlAttributes screenRead(s, fault);
                                if (!screenRead.Text("id", &screen.id)
                                    || !screenRead.Int("splitMode", 0, WallEntry::kFreeWindows, &screen.splitMode)
                                    || !ReadWindows(s, &screen.windows, fault))
                                    return false;
                                scheme.screens.push_back(std::move(screen));
                                return true;
                            }))
                            return false;
                        wall.schemes.push_back(std::move(scheme));
                        return true;
                    });
                // The temporary wall carries just its id, current scheme and schemes here, with no
                // name and no screens of its own, so CheckWall must go on accepting a wall without
                // a layout.
                if (!schemesRead || !Devices::CheckWall(wall, fault))
                    return false;
                // The schemes are moved out, since the temporary wall ends with this callback.
                read[{ device, wall.id }] = WallPlan { std::move(wall.schemes), wall.currentScheme };
                return true;
            });
        });
    if (!ok)
        return false;
    *plans = std::move(read);
    return true;
}

std::string WallFiles::RenderPlans(const PlanTable &plans)
{
    pugi::xml_document document;
    pugi::xml_node root = NewXmlDocument(&document, "VideoWallPlan");
    // An empty node handle marks that no device element has been opened yet, so the first entry
    // opens one whatever its id, even if it equals the starting value 0.
    pugi::xml_node deviceNode;
    std::int64_t device = 0;
    for (const auto &entry : plans) {
        // The table is sorted by device and then wall, so a device's plans are neighbours and
        // share one element. Keys (5,1), (5,2), (9,1) give two device elements, the first with two
        // walls. Opening a second element for a device would make ForEachDevice refuse the file.
        if (!deviceNode || entry.first.first != device) {
            device = entry.first.first;
            deviceNode = root.append_child("Device");
            SetAttribute(deviceNode, "id", device);
        }
        pugi::xml_node wallNode = deviceNode.append_child("Wall");
        SetAttribute(wallNode, "id", entry.first.second);
        SetAttribute(wallNode, "current", entry.second.current);
        for (const Devices::WallScheme &scheme : entry.second.schemes) {
            pugi::xml_node schemeNode = wallNode.append_child("Scheme");
            SetAttribute(schemeNode, "name", scheme.name);
            for (const Devices::SchemeScreen &screen : scheme.screens) {
                pugi::xml_node node = schemeNode.append_child("Screen");
                SetAttribute(node, "id", screen.id);
                SetAttribute(node, "splitMode", screen.splitMode);
                WriteWindows(node, screen.windows);
            }
        }
    }
    return XmlDocumentText(document);
}

} // namespace KeltoLogicDetail
