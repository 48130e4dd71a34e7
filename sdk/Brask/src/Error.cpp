#include "Brask/Error.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Tarvex {
namespace Brask {

namespace {

thread_local unsigned int lastError = 0;

struct Messages
{
    std::mutex mutex;
    // A text stays where it is until its code is registered again, so handed-out pointers stay valid.
    std::map<unsigned int, std::unique_ptr<std::string>> texts;
};

Messages &messages()
{
    static Messages *instance = new Messages;
    return *instance;
}

} // namespace

void setLastError(unsigned int code) { lastError = code; }

unsigned int getLastError() { return lastError; }

void setErrMsg(unsigned int code, const char *text)
{
    Messages &m = messages();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto &slot = m.texts[code];
    if (slot)
        slot->assign(text ? text : "");
    else
        slot = std::make_unique<std::string>(text ? text : "");
}

const char *getErrMsg(unsigned int code)
{
    Messages &m = messages();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.texts.find(code);
    return it == m.texts.end() ? "" : it->second->c_str();
}

} // namespace Brask
} // namespace Tarvex
