#pragma once

// JSON values of the base library: jsoncpp's types under vbl::Json, plus readers that take
// outside JSON as it comes. jsoncpp's own accessors throw on a member of another type; these
// read a missing or mistyped member as empty or 0 and never throw.

#include <json/json.h>

#include <cstdint>
#include <string>

namespace vbl {
namespace Json {

using ::Json::ArrayIndex;
using ::Json::arrayValue;
using ::Json::booleanValue;
using ::Json::Int;
using ::Json::Int64;
using ::Json::intValue;
using ::Json::nullValue;
using ::Json::objectValue;
using ::Json::realValue;
using ::Json::stringValue;
using ::Json::UInt;
using ::Json::UInt64;
using ::Json::uintValue;
using ::Json::Value;
using ::Json::ValueType;

// Parses a JSON text; false (and a null value) when it is not JSON.
bool Parse(const std::string &text, Value &value);
// Compact one-line text of a value.
std::string Write(const Value &value);

// The member of an object, or a null value when the value is no object or lacks the member.
const Value &Member(const Value &object, const char *key);
// Texts as they are; numbers and booleans as their text; anything else "".
std::string TextMember(const Value &object, const char *key);
// Integers, and numeric texts, within range; anything else 0.
std::int64_t IntMember(const Value &object, const char *key);
std::uint32_t UIntMember(const Value &object, const char *key);

} // namespace Json
} // namespace vbl
