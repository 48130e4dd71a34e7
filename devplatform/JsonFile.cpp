/*
 * Reads and writes JSON files: one that is too long or does not parse is renamed out of the way,
 * and a save goes to a neighbouring file that replaces the target only after it was written.
 */
#include "JsonFile.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace devplatform {

JsonFile::Read JsonFile::Load(const std::string &path, Json::Value &root, std::uintmax_t maxBytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Read::Missing;
    std::string content;
    char chunk[64 * 1024];
    // The last, short chunk fails the read but still has a count, so both are tested.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        const auto got = static_cast<std::size_t>(file.gcount());
        // The content never grows past maxBytes, so this subtraction cannot wrap.
        if (got > maxBytes - content.size()) {
            file.close();
            MoveAside(path);
            return Read::Unreadable;
        }
        content.append(chunk, got);
    }
    file.close();
    Json::CharReaderBuilder builder;
    // Deeper nesting makes the reader throw, which the catch below turns into a failed parse.
    builder["stackLimit"] = 16;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(content.data(), content.data() + content.size(), &root, &errors);
    } catch (const std::exception &) {
        parsed = false;
    }
    if (parsed)
        return Read::Parsed;
    MoveAside(path);
    return Read::Unreadable;
}

void JsonFile::MoveAside(const std::string &path) { std::rename(path.c_str(), (path + ".unreadable").c_str()); }

bool JsonFile::Save(const std::string &path, const Json::Value &root)
{
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << Json::writeString(builder, root) << "\n";
        // Closing flushes, so a full disk shows in the stream's state before the rename.
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace devplatform
