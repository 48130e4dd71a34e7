/*
 * Builds, copies and moves the record that carries a video-talk offer to the host and the host's
 * answer back to the engine.
 */
#include "InviteVtCallInfo.h"

namespace Calvoro {

// The initialisers follow the members' declaration order, not the parameters': text3 is the fourth
// argument but the last member, and text4 comes thirteenth, after value8. Callers must go by the
// parameter list.
InviteVtCallInfo::InviteVtCallInfo(Vantel::vantel_call_type_e callType, const std::string &text1,
    const std::string &text2, const std::string &text3, int value1, int value2, int value3, int value4, int value5,
    int value6, int value7, int value8, const std::string &text4, int value9)
    : callType(callType)
    , text1(text1)
    , text2(text2)
    , value1(value1)
    , value2(value2)
    , value3(value3)
    , value4(value4)
    , value5(value5)
    , value6(value6)
    , value7(value7)
    , value8(value8)
    , text4(text4)
    , value9(value9)
    , text3(text3)
{
}

InviteVtCallInfo::InviteVtCallInfo(const InviteVtCallInfo &other) = default;
InviteVtCallInfo::InviteVtCallInfo(InviteVtCallInfo &&other) noexcept = default;
InviteVtCallInfo &InviteVtCallInfo::operator=(const InviteVtCallInfo &other) = default;
InviteVtCallInfo &InviteVtCallInfo::operator=(InviteVtCallInfo &&other) noexcept = default;
InviteVtCallInfo::~InviteVtCallInfo() = default;

} // namespace Calvoro
