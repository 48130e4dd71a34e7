#pragma once

#include "DeviceMap/WallEntry.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace Devices {

// Reads the members of the map and state files strictly: a member may be missing, but one of
// another kind, or a count outside its range, is a fault, and the first fault is kept.
class FieldReader
{
public:
    // Parses a whole JSON text (strict, nesting limited); false with the fault kept.
    bool ParseText(const std::string &text, Json::Value *root);

    bool Text(const Json::Value &object, const char *name, std::string *out);
    bool Flag(const Json::Value &object, const char *name, bool *out);
    bool Number(const Json::Value &object, const char *name, int *out);
    // A whole number within [low, high].
    bool Bounded(const Json::Value &object, const char *name, int low, int high, int *out);
    // A number from 0 to 1.
    bool Share(const Json::Value &object, const char *name, double *out);
    // A list of at most 'most' items (missing: empty); 'list' is set to it.
    bool List(const Json::Value &object, const char *name, unsigned most, const Json::Value **list);
    // "walls": the walls' form (WallEntry.h).
    bool Walls(const Json::Value &object, std::vector<WallEntry> *out);
    // A list of whole numbers within [low, high], at most 'most' of them.
    bool Numbers(const Json::Value &object, const char *name, unsigned most, int low, int high, std::vector<int> *out);

    bool Fail(const std::string &text);
    const std::string &Error() const { return m_error; }

private:
    bool Screen(const Json::Value &item, WallScreen *screen);
    bool Source(const Json::Value &item, WallSource *source);
    bool Windows(const Json::Value &object, std::vector<WallWindow> *windows);
    bool Schemes(const Json::Value &object, std::vector<WallScheme> *schemes);
    bool Pair(const Json::Value &object, const char *name, int low, int *first, int *second);

    std::string m_error;
};

} // namespace Devices
