/*
 * Parses and writes JSON through JsonCpp and reads object members leniently. The typed readers all
 * go through Member, which answers with a shared null value for an absent key or a non-object, so
 * they end in an empty string or 0 rather than an error.
 */
#include "vbl/Json.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>

namespace vbl {
namespace Json {

namespace {

const Value &Null()
{
    static const Value null;
    return null;
}

bool TextToInt(const std::string &text, std::int64_t &number)
{
    // Needed because strtoll would stop at the end of an empty text and make it pass as 0.
    if (text.empty())
        return false;
    // strtoll sets errno only on failure, so an old value must not linger. The end check then
    // refuses trailing characters, as in "12a".
    errno = 0;
    char *end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size())
        return false;
    number = parsed;
    return true;
}

} // namespace

bool Parse(const std::string &text, Value &value)
{
    value = Value();
    ::Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Parsed aside and swapped in on success, so a failed parse leaves value null, not half
    // filled.
    Value parsed;
    if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
        return false;
    value.swap(parsed);
    return true;
}

std::string Write(const Value &value)
{
    ::Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return ::Json::writeString(builder, value);
}

// The reference points into object, or to the shared null, so it must not outlive object.
const Value &Member(const Value &object, const char *key)
{
    if (!key || !object.isObject())
        return Null();
    const Value *found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : Null();
}

std::string TextMember(const Value &object, const char *key)
{
    const Value &member = Member(object, key);
    if (member.isString())
        return member.asString();
    // Scalars come back as their JSON text: 5 as "5", true as "true".
    if (member.isBool() || member.isNumeric())
        return Write(member);
    return std::string();
}

std::int64_t IntMember(const Value &object, const char *key)
{
    const Value &member = Member(object, key);
    if (member.isInt64())
        return member.asInt64();
    std::int64_t number = 0;
    if (member.isString() && TextToInt(member.asString(), number))
        return number;
    return 0;
}

std::uint32_t UIntMember(const Value &object, const char *key)
{
    const Value &member = Member(object, key);
    if (member.isUInt())
        return member.asUInt();
    std::int64_t number = 0;
    // Without the range check the cast would wrap: "-1" would become 4294967295.
    if (member.isString() && TextToInt(member.asString(), number) && number >= 0
        && number <= std::numeric_limits<std::uint32_t>::max())
        return std::uint32_t(number);
    return 0;
}

} // namespace Json
} // namespace vbl
