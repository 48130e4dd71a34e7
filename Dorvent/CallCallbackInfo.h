#pragma once

#include <Harlo/VantelCallDefine.h>
#include <vbl/DMessage.h>

#include <memory>

namespace Calvoro {

// One SDK callback, queued for the engine's worker thread: the engine's own copy of the SDK
// message (the SDK's is valid during the callback only), the module that sent it and the user
// pointer of the registration.
class CallCallbackInfo : public vbl::DMessage
{
public:
    CallCallbackInfo(const Vantel::VantelCBMessage &message, int moduleId, void *user);
    ~CallCallbackInfo() override;

    // The message type of an SDK command: the platform's 403 is handled as a stop result.
    static int TypeOf(int cmd);

    // The copy, in the SDK's message type of its command; null for a command that gets no copy.
    const Vantel::VantelCBMessage *Message() const { return m_message.get(); }
    int ModuleId() const { return m_moduleId; }
    void *User() const { return m_user; }

    // The copy as the message type the handler of this record's type reads.
    template <typename Message> const Message *As() const { return static_cast<const Message *>(m_message.get()); }

private:
    std::shared_ptr<const Vantel::VantelCBMessage> m_message;
    int m_moduleId;
    void *m_user;
};

} // namespace Calvoro
