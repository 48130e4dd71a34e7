/*
 * Fills a version record from plain C values, storing an empty text for a null name, revision or
 * date pointer.
 */
#include "Brask/CVersion.h"

namespace Tarvex {
namespace Brask {

CVersion::CVersion(const char *name, int major, int minor, int revision, const char *revisionText, const char *dateText)
    : m_name(name ? name : "")
    , m_major(major)
    , m_minor(minor)
    , m_revision(revision)
    , m_revisionText(revisionText ? revisionText : "")
    , m_dateText(dateText ? dateText : "")
{
}

} // namespace Brask
} // namespace Tarvex
