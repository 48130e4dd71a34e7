#pragma once

#include <cstdint>
#include <vector>

namespace KeltoLogic {

// Numbers of the logic modules (KeltoLogic::GetLogicMdl).
enum LogicModuleId
{
    LOGIC_MODULE_ORGANIZATION = 1,
    LOGIC_MODULE_VIDEOWALL = 4,
};

// Results carried by a LogicMessage.
enum LogicResult
{
    LOGIC_RESULT_OK = 0,
    LOGIC_RESULT_FAILED = 1,
    LOGIC_RESULT_UNAUTHORIZED = 4,
};

// Answer and event codes.
enum LogicCode
{
    LOGIC_CODE_RELOAD = 1002, // the organisation was (re)loaded
};

// What an observer receives: the code, the result, the 64-bit object id and a payload whose
// layout depends on the code.
struct LogicMessage
{
    int code = 0;
    int result = LOGIC_RESULT_OK;
    std::int64_t id = 0;
    std::vector<char> payload;
};

// Observer of a logic module. Both calls run on the library's own thread and return 0.
class IKeltoLogicObserver
{
public:
    virtual ~IKeltoLogicObserver() = default;
    // Answer to a request.
    virtual int ResponseEvent(const LogicMessage &message) = 0;
    // Event the module reports by itself.
    virtual int NotifyEvent(const LogicMessage &message) = 0;
};

// Base of every logic module. Requests that change data return at once; their answers reach
// every registered observer.
class IKeltoLogic
{
public:
    // 0 on success; -1 for null or an observer already registered.
    virtual int AddObserver(IKeltoLogicObserver *pObserver) = 0;
    // 0 on success; -1 when not registered. After return no callback of this module runs on the
    // observer any more (unless removed from inside its own callback), so it may be destroyed.
    virtual int RemoveObserver(IKeltoLogicObserver *pObserver) = 0;

protected:
    virtual ~IKeltoLogic() = default;
};

} // namespace KeltoLogic
