#pragma once

#include "OrganizationStore.h"

#include <string>

namespace KeltoLogicDetail {

// The organisation file, the form tools seed it in: a root element "Organization" and, in any
// order, elements with attributes only:
//   <Group id parent name/>  <Region id parent name/>
//   <Device id group name address port type category/>
//   <Channel id device region name number kind/>
//   <Emap id parent group region name/>
// Ids are positive and unique within a kind; a parent of -1 (or none) is the top level; the root
// group and region have the id 1 and get the module's default names unless the file names them.
// Accounts and passwords are never part of it. Other elements and attributes are ignored.
class OrganizationFile
{
public:
    static constexpr std::size_t kMaxBytes = 256u << 20;

    // The organisation of a file text; false, and the fault, for a text that is not such a file
    // (not XML, another root, a bad number, an id used twice in a kind, a missing parent, a ring of
    // parents).
    static bool Parse(const std::string &text, OrganizationStore *store, std::string *fault);
    static std::string Render(const OrganizationStore &store);
};

} // namespace KeltoLogicDetail
