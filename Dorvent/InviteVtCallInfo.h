#pragma once

#include "DorventExport.h"

#include <Harlo/VantelCallDefine.h>
#include <vbl/DRefObj.h>

#include <string>

namespace Calvoro {

// A video-talk invitation: the engine builds one from the platform's offer, and the host hands
// one to InviteVtCall to answer it. text1 becomes the peer of the answered talk.
class CALVORO_EXPORT InviteVtCallInfo : public vbl::DRefObj
{
public:
    InviteVtCallInfo(Vantel::vantel_call_type_e callType = Vantel::VANTEL_CALL_TYPE_VIDEO,
        const std::string &text1 = std::string(), const std::string &text2 = std::string(),
        const std::string &text3 = std::string(), int value1 = 0, int value2 = 0, int value3 = 0, int value4 = 0,
        int value5 = 0, int value6 = 0, int value7 = 0, int value8 = 0, const std::string &text4 = std::string(),
        int value9 = 0);
    InviteVtCallInfo(const InviteVtCallInfo &other);
    InviteVtCallInfo(InviteVtCallInfo &&other) noexcept;
    InviteVtCallInfo &operator=(const InviteVtCallInfo &other);
    InviteVtCallInfo &operator=(InviteVtCallInfo &&other) noexcept;
    ~InviteVtCallInfo() override;

    Vantel::vantel_call_type_e callType;
    std::string text1; // caller number
    std::string text2; // caller id
    int value1; // call id
    int value2; // channel
    int value3; // priority
    int value4; // audio port
    int value5; // video port
    int value6; // codec
    int value7; // picture width
    int value8; // picture height
    std::string text4; // caller name
    int value9; // timeout
    std::string text3; // device information
};

} // namespace Calvoro
