#pragma once

// One process-wide, ordered record of the calls that the stand-ins of the maker's libraries
// receive. Every stand-in appends to the same journal, so a test can check the order of calls
// across libraries (start-up and shut-down sequences) and the thread each call arrived on.
// Tests only: the client never includes this header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vbl {
namespace sim {

struct JournalEntry
{
    std::uint64_t sequence = 0; // 1-based, counts every call since the process started
    std::string call; // "Library::Class::Function", e.g. "Fluxar::IFluxar::InitApi"
    std::string args; // short argument text, e.g. "zyl.example.com, 443, \"\", true"
    std::thread::id thread; // thread the call arrived on

    // "call(args)"
    std::string ToString() const;
};

// Appends one call. Thread-safe; callable from any thread, also during static destruction.
void RecordCall(const std::string &call, const std::string &args = std::string());

// The held entries, oldest first. The journal keeps the latest JournalCapacity() entries; older
// ones are dropped (DroppedCalls() counts them) so a long-running client does not grow without end.
std::vector<JournalEntry> Journal();

// Names of the held calls, oldest first; with a prefix, only the calls that begin with it
// (e.g. "Fluxar::" or "KeltoLogic::KeltoLogic::").
std::vector<std::string> JournalCalls(const std::string &prefix = std::string());

// The held entries as ToString() texts, oldest first, with the same prefix filter.
std::vector<std::string> JournalTexts(const std::string &prefix = std::string());

// The latest entry whose call equals the name; false when there is none.
bool LastCall(const std::string &call, JournalEntry *entry);

// How many held entries have exactly this call name.
std::size_t CallCount(const std::string &call);

// Empties the journal (the sequence numbers keep counting).
void ClearJournal();

std::size_t JournalCapacity();
std::uint64_t DroppedCalls();

// Formatting helpers for the argument text of RecordCall.
std::string QuoteArg(const char *text); // "\"text\"", or "null" for a null pointer
std::string PointerArg(const void *p); // "null" or "0x..."
std::string BoolArg(bool value); // "true" / "false"

} // namespace sim
} // namespace vbl
