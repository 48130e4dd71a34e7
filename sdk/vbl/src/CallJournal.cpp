#include "vbl/CallJournal.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace vbl {
namespace sim {

namespace {

constexpr std::size_t kCapacity = 20000;

struct JournalState
{
    std::mutex mutex;
    std::deque<JournalEntry> entries;
    std::uint64_t sequence = 0;
    std::uint64_t dropped = 0;
};

// Never destroyed: stand-ins record their calls from static destructors and from their own
// threads while the process ends.
JournalState &State()
{
    static JournalState *state = new JournalState;
    return *state;
}

bool HasPrefix(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string JournalEntry::ToString() const { return call + "(" + args + ")"; }

void RecordCall(const std::string &call, const std::string &args)
{
    JournalState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    JournalEntry entry;
    entry.sequence = ++state.sequence;
    entry.call = call;
    entry.args = args;
    entry.thread = std::this_thread::get_id();
    state.entries.push_back(std::move(entry));
    while (state.entries.size() > kCapacity) {
        state.entries.pop_front();
        ++state.dropped;
    }
}

std::vector<JournalEntry> Journal()
{
    JournalState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::vector<JournalEntry>(state.entries.begin(), state.entries.end());
}

std::vector<std::string> JournalCalls(const std::string &prefix)
{
    std::vector<std::string> calls;
    for (const JournalEntry &entry : Journal()) {
        if (HasPrefix(entry.call, prefix))
            calls.push_back(entry.call);
    }
    return calls;
}

std::vector<std::string> JournalTexts(const std::string &prefix)
{
    std::vector<std::string> texts;
    for (const JournalEntry &entry : Journal()) {
        if (HasPrefix(entry.call, prefix))
            texts.push_back(entry.ToString());
    }
    return texts;
}

bool LastCall(const std::string &call, JournalEntry *entry)
{
    JournalState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.entries.rbegin(); it != state.entries.rend(); ++it) {
        if (it->call == call) {
            if (entry)
                *entry = *it;
            return true;
        }
    }
    return false;
}

std::size_t CallCount(const std::string &call)
{
    JournalState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::size_t count = 0;
    for (const JournalEntry &entry : state.entries)
        count += entry.call == call ? 1 : 0;
    return count;
}

void ClearJournal()
{
    JournalState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.entries.clear();
}

std::size_t JournalCapacity() { return kCapacity; }

std::uint64_t DroppedCalls()
{
    JournalState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.dropped;
}

std::string QuoteArg(const char *text) { return text ? "\"" + std::string(text) + "\"" : std::string("null"); }

std::string PointerArg(const void *p)
{
    if (!p)
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

std::string BoolArg(bool value) { return value ? "true" : "false"; }

} // namespace sim
} // namespace vbl
