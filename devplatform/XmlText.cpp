/*
 * Escapes markup characters in a single pass into a new string, so an ampersand it has written is
 * not escaped again.
 */
#include "XmlText.h"

namespace devplatform {

std::string XmlEscaped(const std::string &text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        // Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace devplatform
