/*
 * Looks things up in one recorded request by scanning its headers, raw query text or parts from
 * the front, so the first of several equal names wins.
 */
#include "DevPlatformRecords.h"
#include "PageFiles.h"

#include <strings.h>

namespace devplatform {

bool RecordedRequest::HasHeader(const std::string &name) const
{
    for (const auto &header : headers) {
        if (::strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

std::string RecordedRequest::Header(const std::string &name) const
{
    for (const auto &header : headers) {
        if (::strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    }
    return std::string();
}

std::string RecordedRequest::QueryParam(const std::string &name) const
{
    std::size_t start = 0;
    // The <= lets an empty query go round once with an empty pair; for "a=1" the end is 3, start
    // becomes 4 and the loop stops.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        std::string key = pair.substr(0, equals);
        std::string decodedKey;
        if (PageFiles::PercentDecode(key, decodedKey) && decodedKey == name) {
            std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            // A '+' becomes a space before the decoding, so an escaped plus survives: "a+b%2Bc"
            // gives "a b+c".
            for (char &c : value) {
                if (c == '+')
                    c = ' ';
            }
            std::string decoded;
            return PageFiles::PercentDecode(value, decoded) ? decoded : value;
        }
        start = end + 1;
    }
    return std::string();
}

// The pointer leads into this record's own parts and holds only while they stay unchanged.
const FormPart *RecordedRequest::Part(const std::string &name) const
{
    for (const FormPart &part : parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

} // namespace devplatform
