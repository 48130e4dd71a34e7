/*
 * Counts references from zero, so an owner calls addRef() before release(); reaching zero calls
 * destroy(). Current user 0 means none.
 */
#include "Brask/IUnknown.h"
#include "Brask/IClient.h"

namespace Tarvex {
namespace Component {

IUnknown::IUnknown()
    : m_refs(0)
    , m_currentUser(0)
{
}

IUnknown::~IUnknown() = default;

void IUnknown::addRef() { ++m_refs; }

void IUnknown::release()
{
    if (--m_refs == 0)
        destroy();
}

void IUnknown::setAsCurrentUser(IClient *client) { m_currentUser = client ? client->id() : 0; }

} // namespace Component
} // namespace Tarvex
