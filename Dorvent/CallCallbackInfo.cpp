/*
 * Takes the engine's own copy of an SDK message while it is being reported, so that it can be read
 * later on another thread. The constructor turns the command into the queue's message type with
 * TypeOf, and Copy picks the structure that belongs to the command. CopyAs then duplicates that
 * structure and terminates its fixed text fields, after which the copy is handed out as const
 * only.
 */
#include "CallCallbackInfo.h"

namespace Calvoro {

namespace {

using namespace Vantel;

// Texts of the SDK's messages are fixed fields that the SDK need not terminate: the copy keeps
// at most the field's size minus one characters.
template <std::size_t N> void Terminate(char (&text)[N]) { text[N - 1] = '\0'; }

void TerminateTexts(CallInviteNotifyMsg &message)
{
    Terminate(message.m_szCallerID);
    Terminate(message.m_szGroupID);
    Terminate(message.m_szGroupName);
    Terminate(message.m_szCallerName);
    Terminate(message.m_szMediaAddress);
}

void TerminateTexts(VtCallInviteNotifyMsg &message)
{
    Terminate(message.m_szCallerID);
    Terminate(message.m_szCallerNumber);
    Terminate(message.m_szCallerName);
    Terminate(message.m_szDeviceInfo);
}

void TerminateTexts(CancelVtCallMsg &message) { Terminate(message.m_szCallerID); }

// Takes the message types without an overload of their own; an exact overload above wins over it.
// A new overload must stand above CopyAs, or the call there settles for this empty one.
template <typename Message> void TerminateTexts(Message &) { }

template <typename Message> std::shared_ptr<const VantelCBMessage> CopyAs(const VantelCBMessage &message)
{
    // The cast is unchecked, so Message must be the structure the SDK sends for this command. The
    // shared pointer remembers the concrete type and destroys it correctly through the base.
    auto copy = std::make_shared<Message>(static_cast<const Message &>(message));
    TerminateTexts(*copy);
    return copy;
}

// The command code tells the SDK message's type.
std::shared_ptr<const VantelCBMessage> Copy(const VantelCBMessage &message)
{
    switch (message.m_cmd) {
    case VANTEL_CMD_JSON_TRANSPORT:
        return CopyAs<GeneralJsonTransportMsg>(message);
    case VANTEL_CMD_CALL_RELEASED: {
        auto copy = std::make_shared<StopCallMsg>(static_cast<const StopCallMsg &>(message));
        // Keeps the command inside the copy equal to the record's type, which TypeOf also turns
        // into a stop.
        copy->m_cmd = VANTEL_CMD_STOP_CALL;
        return copy;
    }
    case VANTEL_CMD_CALL_REJECTED:
        return nullptr;
    case VANTEL_CMD_START_CALL:
        return CopyAs<StartCallMsg>(message);
    case VANTEL_CMD_STOP_CALL:
        return CopyAs<StopCallMsg>(message);
    case VANTEL_CMD_INVITE_CALL:
        return CopyAs<InviteCallMsg>(message);
    case VANTEL_CMD_CALL_INVITE_NOTIFY:
        return CopyAs<CallInviteNotifyMsg>(message);
    case VANTEL_CMD_SCS_MESSAGE_NOTIFY:
        return CopyAs<SCSMessageNotifyMsg>(message);
    case VANTEL_CMD_START_VT_CALL:
        return CopyAs<StartVtCallMsg>(message);
    case VANTEL_CMD_STOP_VT_CALL:
        return CopyAs<StopVtCallMsg>(message);
    case VANTEL_CMD_VT_CALL_BUSY:
        return CopyAs<BusyVtCallMsg>(message);
    case VANTEL_CMD_VT_CALL_CANCEL:
        return CopyAs<CancelVtCallMsg>(message);
    case VANTEL_CMD_INVITE_VT_CALL:
        return CopyAs<InviteVtCallMsg>(message);
    case VANTEL_CMD_VT_CALL_INVITE_NOTIFY:
        return CopyAs<VtCallInviteNotifyMsg>(message);
    case VANTEL_CMD_VT_CALL_INFO:
        return CopyAs<VtCallInfoMsg>(message);
    case VANTEL_CMD_VT_CALL_RING:
        return CopyAs<RingResponseMsg>(message);
    default:
        // An unlisted command keeps the base part only; whatever a derived structure adds is cut
        // off.
        return std::make_shared<VantelCBMessage>(message);
    }
}

} // namespace

CallCallbackInfo::CallCallbackInfo(const VantelCBMessage &message, int moduleId, void *user)
    : vbl::DMessage(TypeOf(message.m_cmd))
    , m_message(Copy(message))
    , m_moduleId(moduleId)
    , m_user(user)
{
}

CallCallbackInfo::~CallCallbackInfo() = default;

int CallCallbackInfo::TypeOf(int cmd) { return cmd == VANTEL_CMD_CALL_RELEASED ? VANTEL_CMD_STOP_CALL : cmd; }

} // namespace Calvoro
