/*
 * Wraps file reading and pugixml for the XML files of this library. Reading goes from
 * ReadWholeFile to ParseXmlDocument, writing from NewXmlDocument to XmlDocumentText, and failures
 * come back as a message in the fault string.
 */
#include "XmlAttributes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace KeltoLogicDetail {

FileRead ReadWholeFile(const std::string &path, std::size_t maxBytes, std::string *text, std::string *fault)
{
    text->clear();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        // Absence is told apart from failure and sets no fault, so a caller can treat it as a
        // normal first start.
        if (errno == ENOENT)
            return FileRead::Missing;
        *fault = std::string("cannot be read: ") + std::strerror(errno);
        return FileRead::Unreadable;
    }
    // A directory or a pipe is refused before opening, since opening a pipe could block.
    if (!S_ISREG(info.st_mode)) {
        *fault = "cannot be read: not a regular file";
        return FileRead::Unreadable;
    }
    // The limit itself is allowed: with 16777216 bytes a file of that size passes, and one byte
    // more is refused as larger than 16 MiB.
    if (std::size_t(info.st_size) > maxBytes) {
        *fault = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return FileRead::Unreadable;
    }
    // Cleared so that a stale error is not reported; the stream need not set errno, hence EIO as
    // the fallback.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *fault = std::string("cannot be read: ") + std::strerror(errno ? errno : EIO);
        return FileRead::Unreadable;
    }
    std::ostringstream read;
    // An empty file gives the stream nothing to copy, which it counts as a failure.
    if (info.st_size > 0 && !(read << file.rdbuf())) {
        *fault = "cannot be read";
        return FileRead::Unreadable;
    }
    *text = read.str();
    return FileRead::Read;
}

bool ParseXmlDocument(const std::string &text, std::size_t maxBytes, const char *rootName, pugi::xml_document *document,
    std::string *fault)
{
    // Checked here as well because the text need not have come through ReadWholeFile.
    if (text.size() > maxBytes) {
        *fault = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    }
    // Escapes only: attribute values come back exactly as they were written.
    const pugi::xml_parse_result parsed = document->load_buffer(text.data(), text.size(), pugi::parse_escapes);
    if (!parsed) {
        *fault = std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    if (std::strcmp(document->document_element().name(), rootName) != 0) {
        *fault = std::string("the root element is not \"") + rootName + "\"";
        return false;
    }
    return true;
}

// The returned node is a handle into the document, which must outlive it.
pugi::xml_node NewXmlDocument(pugi::xml_document *document, const char *rootName)
{
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return document->append_child(rootName);
}

std::string XmlDocumentText(const pugi::xml_document &document)
{
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

bool IsXmlElement(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

} // namespace KeltoLogicDetail
