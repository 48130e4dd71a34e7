#pragma once

// The base library's XML document reader and writer. It is the system's pugixml, reached under
// the base library's namespace as vbl::pugi (documents, nodes, attributes, parse and format flags).

#include <pugixml.hpp>

namespace vbl {
namespace pugi = ::pugi;
} // namespace vbl
