/*
 * Accepts JSON requests, journals them and answers with a JSON message that repeats the method and
 * carries the scripted result. A scripted failure for "SendJsonRequest" returns its code before an
 * answer is taken, so that answer stays for a later request. The reply goes through the entity,
 * which delays or holds it like a call result.
 */
#include "VantelGeneralModule.h"
#include "VantelEntity.h"

namespace Vantel {

CVantelGeneralModule::CVantelGeneralModule(CVantelEntity &entity)
    : CVantelModule<IVantelGeneralModule>(VANTEL_MODULE_GENERAL)
    , m_entity(entity)
{
}

int CVantelGeneralModule::ReservedGeneralSlot3() { return -1; }

int CVantelGeneralModule::SendJsonRequest(const vbl::Json::Value &request, int nType, void *pReserved)
{
    vbl::sim::RecordCall("Vantel::IVantelGeneralModule::SendJsonRequest",
        vbl::Json::Write(request) + ", " + std::to_string(nType) + ", " + vbl::sim::PointerArg(pReserved));
    int code = 0;
    if (m_entity.Script().TakeFailure("SendJsonRequest", &code))
        return code;

    // The answer names the session the request was about, whichever spelling carried it.
    const vbl::Json::Value &params = vbl::Json::Member(request, "params");
    // The first numeric key wins, so a text "SessionID" is passed over for a numeric
    // "audioSessionId" of 102. With no numeric key the id stays 0.
    int sessionId = 0;
    for (const char *key : { "SessionID", "audioSessionId", "audioSessionID" }) {
        if (vbl::Json::Member(params, key).isNumeric()) {
            sessionId = int(vbl::Json::IntMember(params, key));
            break;
        }
    }
    const CVantelScript::Answer answer = m_entity.Script().TakeAnswer(VANTEL_CMD_JSON_TRANSPORT);
    vbl::Json::Value reply(vbl::Json::objectValue);
    reply["method"] = vbl::Json::TextMember(request, "method");
    reply["result"] = answer.retVal;
    GeneralJsonTransportMsg message;
    message.m_cmd = VANTEL_CMD_JSON_TRANSPORT;
    message.m_sequence = sessionId;
    message.m_retVal = answer.retVal;
    message.m_strJson = vbl::Json::Write(reply);
    m_entity.Answer(VANTEL_MODULE_GENERAL, [message] { return std::make_shared<GeneralJsonTransportMsg>(message); });
    return 0;
}

} // namespace Vantel
