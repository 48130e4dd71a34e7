#pragma once

#include "vbl/DRefObj.h"

namespace vbl {

// A message for a DMessageQueue; its type selects the handler.
class DMessage : public virtual DRefObj
{
public:
    explicit DMessage(int type)
        : m_type(type)
    {
    }
    ~DMessage() override = default;

    int GetType() const { return m_type; }

private:
    int m_type;
};

} // namespace vbl
