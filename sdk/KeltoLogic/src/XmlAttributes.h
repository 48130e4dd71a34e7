#pragma once

// What the library's XML files (the organisation file, the wall and plan files) share: strict
// attribute reading, attribute writing, and reading and writing a whole document.

#include "vbl/pugixml.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace KeltoLogicDetail {

namespace pugi = vbl::pugi;

// Reads the attributes of one element strictly: a missing attribute keeps its default, a present
// one must be a whole number within range (or true or false for a flag).
class XmlAttributes
{
public:
    static constexpr std::int64_t kMaxId = std::int64_t(1) << 62;

    XmlAttributes(const pugi::xml_node &node, std::string *fault)
        : m_node(node)
        , m_fault(fault)
    {
    }

    bool Number(const char *name, long long low, long long high, std::int64_t *out)
    {
        const pugi::xml_attribute attribute = m_node.attribute(name);
        if (!attribute)
            return true;
        const char *text = attribute.value();
        char *end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &end, 10);
        if (!*text || *end || errno == ERANGE || value < low || value > high)
            return Fail(name);
        *out = value;
        return true;
    }
    bool Int(const char *name, int low, int high, int *out)
    {
        std::int64_t value = *out;
        if (!Number(name, low, high, &value))
            return false;
        *out = int(value);
        return true;
    }
    bool Flag(const char *name, bool *out)
    {
        const pugi::xml_attribute attribute = m_node.attribute(name);
        if (!attribute)
            return true;
        const std::string text = attribute.value();
        if (text != "true" && text != "false")
            return Fail(name);
        *out = text == "true";
        return true;
    }
    // A node id: required, positive, and far enough from the end of the range that new ids can
    // follow it.
    bool Id(const char *name, std::int64_t *out)
    {
        if (!m_node.attribute(name))
            return Fail(name);
        return Number(name, 1, kMaxId, out);
    }
    // A parent: -1 or a node id.
    bool Parent(const char *name, std::int64_t *out)
    {
        if (!Number(name, -1, kMaxId, out))
            return false;
        return *out != 0 || Fail(name);
    }
    bool Text(const char *name, std::string *out)
    {
        const pugi::xml_attribute attribute = m_node.attribute(name);
        if (attribute)
            *out = attribute.value();
        return true;
    }
    bool Has(const char *name) const { return bool(m_node.attribute(name)); }
    // An attribute that must be there.
    bool Required(const char *name) { return Has(name) || Fail(name); }

private:
    bool Fail(const char *name)
    {
        *m_fault = std::string("a ") + m_node.name() + " has a bad \"" + name + "\" (at byte "
            + std::to_string(m_node.offset_debug()) + ")";
        return false;
    }

    const pugi::xml_node &m_node;
    std::string *m_fault;
};

inline void SetAttribute(pugi::xml_node &node, const char *name, std::int64_t value)
{
    node.append_attribute(name) = static_cast<long long>(value);
}

inline void SetAttribute(pugi::xml_node &node, const char *name, const std::string &value)
{
    node.append_attribute(name) = value.c_str();
}

inline void SetFlag(pugi::xml_node &node, const char *name, bool value)
{
    node.append_attribute(name) = value ? "true" : "false";
}

// How reading one of the library's files went.
enum class FileRead { Missing, Read, Unreadable };
// Reads a file whole. What is not a regular file is never opened (a pipe would hold the library's
// thread); Unreadable, and why, for such a path, for a file that cannot be opened or read, and for
// one larger than maxBytes.
FileRead ReadWholeFile(const std::string &path, std::size_t maxBytes, std::string *text, std::string *fault);
// Parses a whole document whose root element has that name; false, and the fault, otherwise.
bool ParseXmlDocument(const std::string &text, std::size_t maxBytes, const char *rootName, pugi::xml_document *document,
    std::string *fault);
// A new document with the declaration, and its text.
pugi::xml_node NewXmlDocument(pugi::xml_document *document, const char *rootName);
std::string XmlDocumentText(const pugi::xml_document &document);

// Whether an element has that name (and is an element).
bool IsXmlElement(const pugi::xml_node &node, const char *name);

} // namespace KeltoLogicDetail
