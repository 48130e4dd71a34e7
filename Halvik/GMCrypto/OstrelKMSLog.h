#pragma once

#include "GMCrypto/Mutex.h"

#include <string>

namespace Tarvex {
namespace Halvik {

// The key-management client's own log files, apart from the framework's log: one file per kind
// ("KMS", "SYNC"), thread and day in the log folder, records appended. Nothing goes to standard
// output: the host's output is its own. Messages never carry keys, nonces or signatures.
class OstrelKMSLog
{
public:
    static constexpr int kMaxRecord = 1023;

    static OstrelKMSLog &instance();

    // The folder with its trailing separator; logging on or off.
    void configure(const std::string &path, bool enabled);
    bool enabled() const;

    // A record naming the source file and line of the call site; callers hold kmsLock().
    void kmsLog(const char *file, int line, const char *format, ...) __attribute__((format(printf, 4, 5)));
    // A record of the key-sync client; takes its own lock.
    void syncLog(const char *format, ...) __attribute__((format(printf, 2, 3)));
    Mutex &kmsLock() { return m_kmsLock; }

    // Appends one record to today's file of the kind for this thread; -1 when it cannot be written.
    int writeLogRecord(const char *kind, const char *file, int line, const char *message);

private:
    OstrelKMSLog() = default;

    mutable Mutex m_stateLock;
    Mutex m_kmsLock;
    Mutex m_syncLock;
    bool m_enabled = true;
    std::string m_path = "./";
};

} // namespace Halvik
} // namespace Tarvex

// Records the message in the KMS log.
#define OSTREL_KMS_LOG(...)                                                                                            \
    do {                                                                                                               \
        ::Tarvex::Halvik::OstrelKMSLog &kmsLogger = ::Tarvex::Halvik::OstrelKMSLog::instance();                        \
        ::Tarvex::Halvik::LockHolder kmsLogHold(kmsLogger.kmsLock());                                                  \
        kmsLogger.kmsLog(__FILE__, __LINE__, __VA_ARGS__);                                                             \
    } while (0)
