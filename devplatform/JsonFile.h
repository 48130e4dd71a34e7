#pragma once

#include <json/value.h>

#include <string>

namespace devplatform {

// The data folder's JSON files (PTZ presets, the shop's messages), read and written whole: a
// file is replaced by a complete new one or not at all, and one that cannot be read is moved
// aside for whoever wants to look at it, never written over.
class JsonFile
{
public:
    enum class Read
    {
        Missing, // nothing kept yet
        Parsed,
        Unreadable, // not JSON: moved aside as "<file>.unreadable"
    };
    static Read Load(const std::string &path, Json::Value &root);
    // Moves a file whose content is JSON but not what its reader keeps there.
    static void MoveAside(const std::string &path);
    // Writes through a temporary file beside it; false when it could not.
    static bool Save(const std::string &path, const Json::Value &root);
};

} // namespace devplatform
