#include "JsonFile.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace devplatform {

JsonFile::Read JsonFile::Load(const std::string &path, Json::Value &root)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Read::Missing;
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 16;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    const std::string content = text.str();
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
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace devplatform
