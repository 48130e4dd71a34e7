#pragma once

#include <string>

namespace devplatform {

// Text as the content of an XML or HTML element or attribute: & < > " ' escaped.
std::string XmlEscaped(const std::string &text);

} // namespace devplatform
