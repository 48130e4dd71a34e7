#pragma once

#include <json/value.h>

#include <cstdint>
#include <limits>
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
        Unreadable, // not JSON, or larger than its reader takes: moved aside as "<file>.unreadable"
    };
    // A file of more than 'maxBytes' is moved aside without being read past that: the whole text
    // and its parsed tree would be held at once.
    static Read Load(const std::string &path, Json::Value &root,
        std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());
    // Moves a file whose content is JSON but not what its reader keeps there.
    static void MoveAside(const std::string &path);
    // Writes through a temporary file beside it; false when it could not.
    static bool Save(const std::string &path, const Json::Value &root);
};

} // namespace devplatform
