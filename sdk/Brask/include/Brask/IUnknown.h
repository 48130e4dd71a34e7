#pragma once

#include "Brask/BraskExport.h"
#include "Brask/CVersion.h"

#include <atomic>

namespace Tarvex {
namespace Component {

class IClient;

// Base of every component interface. The order of the virtual functions is part of the binary
// contract with component libraries: destructor, destroy, getVersion, addRef, release.
class BRASK_API IUnknown
{
public:
    IUnknown();
    IUnknown(const IUnknown &) = delete;
    IUnknown &operator=(const IUnknown &) = delete;

    virtual ~IUnknown();
    // Ends the instance; called by the last release.
    virtual void destroy() = 0;
    virtual Brask::CVersion getVersion() = 0;
    virtual void addRef();
    virtual void release();

    // Marks which lookup uses the instance now (0 when none has).
    void setAsCurrentUser(IClient *client);
    unsigned long currentUser() const { return m_currentUser; }
    int referenceCount() const { return m_refs; }

private:
    std::atomic<int> m_refs;
    std::atomic<unsigned long> m_currentUser;
};

} // namespace Component
} // namespace Tarvex
