/*
 * Builds and copies the call records that the engine queues, handing their type to the message
 * base.
 */
#include "CallConnectInfo.h"

namespace Calvoro {

CallConnectInfo::CallConnectInfo(CALL_CMD_TYPE type)
    : vbl::DMessage(type)
{
}

CallConnectInfo::CallConnectInfo(const CallConnectInfo &other) = default;
CallConnectInfo &CallConnectInfo::operator=(const CallConnectInfo &other) = default;
CallConnectInfo::~CallConnectInfo() = default;

} // namespace Calvoro
