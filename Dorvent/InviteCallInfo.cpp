/*
 * Builds, copies and moves the record that carries a group-call offer to the host and the host's
 * answer back to the engine.
 */
#include "InviteCallInfo.h"

namespace Calvoro {

// Inside the parentheses a name means the parameter, outside them the member. Nothing is checked
// or converted here.
InviteCallInfo::InviteCallInfo(Vantel::vantel_call_type_e callType, const std::string &text1, const std::string &text2,
    const std::string &text3, const std::string &text4, const std::string &text5, int value1, int value2, int value3,
    int value4, int value5, int value6, int value7)
    : callType(callType)
    , text1(text1)
    , text2(text2)
    , text3(text3)
    , text4(text4)
    , text5(text5)
    , value1(value1)
    , value2(value2)
    , value3(value3)
    , value4(value4)
    , value5(value5)
    , value6(value6)
    , value7(value7)
{
}

InviteCallInfo::InviteCallInfo(const InviteCallInfo &other) = default;
// Moving hands over the texts but copies the numbers, so the source keeps its callType and values.
InviteCallInfo::InviteCallInfo(InviteCallInfo &&other) noexcept = default;
InviteCallInfo &InviteCallInfo::operator=(const InviteCallInfo &other) = default;
InviteCallInfo &InviteCallInfo::operator=(InviteCallInfo &&other) noexcept = default;
InviteCallInfo::~InviteCallInfo() = default;

} // namespace Calvoro
