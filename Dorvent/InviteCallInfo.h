#pragma once

#include "DorventExport.h"

#include <Harlo/VantelCallDefine.h>
#include <vbl/DRefObj.h>

#include <string>

namespace Calvoro {

// A group-call invitation: the engine builds one from the platform's offer, and the host hands
// one to InviteCall to answer it. text1 becomes the peer of the answered call.
class CALVORO_EXPORT InviteCallInfo : public vbl::DRefObj
{
public:
    InviteCallInfo(Vantel::vantel_call_type_e callType = Vantel::VANTEL_CALL_TYPE_VOICE,
        const std::string &text1 = std::string(), const std::string &text2 = std::string(),
        const std::string &text3 = std::string(), const std::string &text4 = std::string(),
        const std::string &text5 = std::string(), int value1 = 0, int value2 = 0, int value3 = 0, int value4 = 0,
        int value5 = 0, int value6 = 0, int value7 = 0);
    InviteCallInfo(const InviteCallInfo &other);
    InviteCallInfo(InviteCallInfo &&other) noexcept;
    InviteCallInfo &operator=(const InviteCallInfo &other);
    InviteCallInfo &operator=(InviteCallInfo &&other) noexcept;
    ~InviteCallInfo() override;

    Vantel::vantel_call_type_e callType;
    std::string text1; // group id of the offer
    std::string text2; // group name
    std::string text3; // caller id
    std::string text4; // caller name
    std::string text5; // media address
    int value1; // call id
    int value2; // priority
    int value3; // audio port
    int value4; // video port
    int value5; // codec
    int value6; // sample rate
    int value7; // timeout
};

} // namespace Calvoro
