#pragma once

#include "Brask/BraskExport.h"

#include <atomic>

namespace Tarvex {
namespace Component {

// Handle of one lookup: the caller of a component hands it to the instance it got
// (setAsCurrentUser) and releases it when done.
class BRASK_API IClient
{
public:
    IClient();
    IClient(const IClient &) = delete;
    IClient &operator=(const IClient &) = delete;

    unsigned long id() const { return m_id; }
    void addRef();
    void release();

private:
    ~IClient();

    unsigned long m_id;
    std::atomic<int> m_refs;
};

} // namespace Component
} // namespace Tarvex
