#pragma once

#include <string>
#include <vector>

// The device models the kit and the decoder page tell apart by their model text: access
// controllers, the six model groups the access-control expander offers its hosts, and the alarm
// hosts whose zones count as video inputs. One table, so that a new model is added in one place.
namespace KeltoModel {
namespace DeviceModels {

// The model name (ten characters) an access controller's model text contains.
extern const char *const kAccessController;
// Group 1: a model that begins with one of the first list is not in the group, one that begins
// with one of the second is (the second wins).
const std::vector<std::string> &Group1Excluded();
const std::vector<std::string> &Group1Included();
// Groups 2 and 3: model prefixes contained in the model text.
const std::vector<std::string> &Group2Prefixes();
const std::vector<std::string> &Group3Prefixes();
// Group 4: one model family; group 5: either of two.
extern const char *const kGroup4Family;
const std::vector<std::string> &Group5Families();
// Group 6: full model names (a few listed twice, as the device lists give them).
const std::vector<std::string> &Group6Models();
// The alarm hosts, compared exactly.
const std::vector<std::string> &AlarmHosts();

} // namespace DeviceModels
} // namespace KeltoModel
