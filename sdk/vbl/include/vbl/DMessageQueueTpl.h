#pragma once

#include "vbl/DMessageQueue.h"

#include <map>

namespace vbl {

// A DMessageQueue that hands each message to the member function of T registered for its type;
// a message whose type has no handler is dropped. T registers its handlers in its constructor,
// before the queue starts.
template <typename T> class DMessageQueueTpl : public DMessageQueue
{
public:
    using Handler = void (T::*)(DMessage *message);

    DMessageQueueTpl(int threads, int maximum)
        : DMessageQueue(threads, maximum)
    {
    }
    ~DMessageQueueTpl() override { Stop(); }

protected:
    // A null handler marks a type that is accepted and ignored.
    void RegisterHandler(int type, Handler handler) { m_handlers[type] = handler; }

    void OnMessage(DMessage *message) override
    {
        const auto found = m_handlers.find(message->GetType());
        if (found != m_handlers.end() && found->second)
            (static_cast<T *>(this)->*found->second)(message);
    }

private:
    std::map<int, Handler> m_handlers;
};

} // namespace vbl
