#include "XmlAttributes.h"

#include <cstring>
#include <sstream>

namespace KeltoLogicDetail {

bool ParseXmlDocument(const std::string &text, std::size_t maxBytes, const char *rootName, pugi::xml_document *document,
    std::string *fault)
{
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
