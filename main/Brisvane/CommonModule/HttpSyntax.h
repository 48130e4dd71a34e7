#pragma once

#include <cstring>

// The bytes of HTTP's header fields, as the client's requests send them and as the replies to the
// page's transfers are read: one answer for both directions.
namespace HttpSyntax {

// A byte no header field carries: the control characters (below 0x20, and DEL). The horizontal
// tab is none: HTTP allows it inside a value, as a blank.
inline bool IsControlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

// A byte of a header name (a token of HTTP).
inline bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

} // namespace HttpSyntax
