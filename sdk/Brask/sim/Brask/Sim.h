#pragma once

// Control surface of the component framework stand-in, for tests only.

#include "Brask/BraskExport.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvex {
namespace Brask {
namespace Sim {

struct LogLine
{
    int level = 0;
    std::string file;
    std::string function;
    int line = 0;
    std::string text; // formatted
};

// Receives every line logged through Brask_logFilter, on the thread that logs it. An empty
// function stops the capture.
BRASK_API void setLogCapture(std::function<void(const LogLine &)> sink);

// Names of the component factories registered now, sorted.
BRASK_API std::vector<std::string> registeredComponents();

// Collects log lines while it exists.
class LogRecorder
{
public:
    LogRecorder()
    {
        setLogCapture([this](const LogLine &line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogRecorder() { setLogCapture({}); }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    std::vector<LogLine> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    // Whether a line with exactly this text (and this level, when given) was logged.
    bool has(const std::string &text, int level = -1) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
            [&](const LogLine &l) { return l.text == text && (level < 0 || l.level == level); });
    }
    // Lines whose text begins with prefix.
    size_t countPrefix(const std::string &prefix) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(),
            [&](const LogLine &l) { return l.text.compare(0, prefix.size(), prefix) == 0; }));
    }
    bool hasPrefix(const std::string &prefix) const { return countPrefix(prefix) > 0; }
    // All captured text in one string, to look for what must not be there.
    std::string allText() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string all;
        for (const LogLine &l : m_lines)
            all += l.text;
        return all;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

} // namespace Sim
} // namespace Brask
} // namespace Tarvex
