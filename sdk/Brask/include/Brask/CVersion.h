/*
 * Plain record of a component's name, version numbers and two texts, filled at construction and
 * read through getters.
 */
#pragma once

#include "Brask/BraskExport.h"

#include <string>

namespace Tarvex {
namespace Brask {

// Version record a component reports about itself.
class BRASK_API CVersion
{
public:
    CVersion(const char *name, int major, int minor, int revision, const char *revisionText, const char *dateText);

    // The text getters return references into this object. One taken from a temporary record is
    // gone when the statement ends.
    const std::string &name() const { return m_name; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int revision() const { return m_revision; }
    const std::string &revisionText() const { return m_revisionText; }
    const std::string &dateText() const { return m_dateText; }

private:
    std::string m_name;
    int m_major;
    int m_minor;
    int m_revision;
    std::string m_revisionText;
    std::string m_dateText;
};

} // namespace Brask
} // namespace Tarvex
