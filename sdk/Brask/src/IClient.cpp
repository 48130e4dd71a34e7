/*
 * Numbers clients from a shared atomic counter and counts their references from one, deleting a
 * client when release() reaches zero.
 */
#include "Brask/IClient.h"

namespace Tarvex {
namespace Component {

namespace {
std::atomic<unsigned long> nextClientId { 1 };
}

IClient::IClient()
    : m_id(nextClientId++)
    , m_refs(1)
{
}

IClient::~IClient() = default;

void IClient::addRef() { ++m_refs; }

void IClient::release()
{
    if (--m_refs == 0)
        delete this;
}

} // namespace Component
} // namespace Tarvex
