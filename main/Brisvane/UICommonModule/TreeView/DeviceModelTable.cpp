/*
 * Holds the model texts by which devices are told apart, most of them as lists handed out by
 * reference. A list is a static inside its function, so it is built on the first call, whatever
 * order the program's other static objects are set up in, and callers share that one copy.
 */
#include "UICommonModule/TreeView/DeviceModelTable.h"

#include <sstream>

namespace KeltoModel {
namespace DeviceModels {

namespace {

// The lists are kept as the device lists print them: one text, the names split by a separator.
std::vector<std::string> Split(const char *text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        // Empty parts are dropped, so a doubled, leading or trailing separator adds no name. An
        // empty name would count as a prefix of every model text.
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

} // namespace

const char *const kAccessController = "ACU-MASTER";
const char *const kGroup4Family = "ACF4";

const std::vector<std::string> &Group1Excluded()
{
    static const std::vector<std::string> list = Split("ACG1X-ACG1Y-ACG1Z-ACG1W", '-');
    return list;
}

const std::vector<std::string> &Group1Included()
{
    static const std::vector<std::string> list = Split("ACG1A-ACG1B-ACG1C-ACG1D", '-');
    return list;
}

const std::vector<std::string> &Group2Prefixes()
{
    static const std::vector<std::string> list = Split("ACG2A-ACG2B-ACG2C-ACG2D-ACG2E-ACG2F-ACG2G", '-');
    return list;
}

const std::vector<std::string> &Group3Prefixes()
{
    static const std::vector<std::string> list = Split("ACG3A-ACG3B-ACG3C-ACG3D-ACG3E-ACG3F-ACG3G", '-');
    return list;
}

const std::vector<std::string> &Group5Families()
{
    static const std::vector<std::string> list = { "ACF5A", "ACF5B" };
    return list;
}

const std::vector<std::string> &Group6Models()
{
    // These names contain '-' themselves, so '/' separates them: cut at '-', "AC6-01" would fall
    // apart into "AC6" and "01".
    static const std::vector<std::string> list
        = Split("AC6-01/AC6-02/AC6-03/AC6-04/AC6-05/AC6-06/AC6-07/AC6-08/AC6-09/AC6-10/AC6-11/AC6-12/AC6-13/"
                "AC6-14/AC6-15/AC6-16/AC6-17/AC6-18/AC6-19/AC6-20/AC6-21/AC6-22/AC6-23/AC6-24/AC6-25/AC6-03/"
                "AC6-11/AC6-19",
            '/');
    return list;
}

const std::vector<std::string> &AlarmHosts()
{
    static const std::vector<std::string> list = { "ARC-2008", "ARC-2016", "ARC-3008", "ARC-3016" };
    return list;
}

} // namespace DeviceModels
} // namespace KeltoModel
