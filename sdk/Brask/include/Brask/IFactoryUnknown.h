#pragma once

#include "Brask/BraskExport.h"

namespace Tarvex {
namespace Component {

class IUnknown;

// Base of every component factory. Slot order: destructor, type text, create.
// A concrete factory registers itself (registerFactory) in its constructor, once it is whole,
// and unregisters in its destructor.
class BRASK_API IFactoryUnknown
{
public:
    IFactoryUnknown();
    IFactoryUnknown(const IFactoryUnknown &) = delete;
    IFactoryUnknown &operator=(const IFactoryUnknown &) = delete;

    virtual ~IFactoryUnknown();
    // "Local" for factories living in this process.
    virtual const char *getType();
    // A new instance (or the shared one) with no reference taken yet.
    virtual IUnknown *create() = 0;
};

} // namespace Component
} // namespace Tarvex
