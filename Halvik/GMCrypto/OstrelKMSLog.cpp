/*
 * Formats log messages and appends them to files named by kind, thread and day. Both entry points
 * turn their arguments into text and pass it to writeLogRecord, which opens and closes the file
 * for each record. The path and the on/off switch are shared state under their own lock, so they
 * can change while other threads log.
 */
#include "GMCrypto/OstrelKMSLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tarvex {
namespace Halvik {

namespace {

std::string format(const char *fmt, va_list args)
{
    char text[OstrelKMSLog::kMaxRecord + 1];
    vsnprintf(text, sizeof text, fmt, args); // longer messages are cut
    return text;
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

} // namespace

OstrelKMSLog &OstrelKMSLog::instance()
{
    // Allocated and not deleted, so code that logs while the process is exiting still finds it.
    static OstrelKMSLog *log = new OstrelKMSLog;
    return *log;
}

void OstrelKMSLog::configure(const std::string &path, bool enabled)
{
    LockHolder hold(m_stateLock);
    m_path = path;
    m_enabled = enabled;
}

bool OstrelKMSLog::enabled() const
{
    LockHolder hold(m_stateLock);
    return m_enabled;
}

void OstrelKMSLog::kmsLog(const char *file, int line, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string message = format(fmt, args);
    va_end(args);
    writeLogRecord("KMS", file, line, message.c_str());
}

void OstrelKMSLog::syncLog(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string message = format(fmt, args);
    va_end(args);
    LockHolder hold(m_syncLock);
    writeLogRecord("SYNC", "src/GMCrypto/GMCrypto", __LINE__, message.c_str());
}

int OstrelKMSLog::writeLogRecord(const char *kind, const char *file, int line, const char *message)
{
    std::string path;
    {
        // Only the settings are read under this lock; the slow file work runs on the copied path.
        LockHolder hold(m_stateLock);
        if (!m_enabled)
            return 0;
        path = m_path;
    }
    const std::tm t = localNow();
    char name[64];
    snprintf(name, sizeof name, "%s_%ld_%04d%02d%02d", kind, static_cast<long>(syscall(SYS_gettid)), t.tm_year + 1900,
        t.tm_mon + 1, t.tm_mday);
    char record[kMaxRecord + 1];
    const int head = snprintf(record, sizeof record, "Time:%4d%02d%02d%02d%02d%02d | FILE:%s | LINE:%d\n",
        t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, file, line);
    // snprintf returns the length the header needed, even when it was cut. A header of 60
    // characters leaves 964 bytes for the message; one that fills the record leaves no room, and
    // the message is dropped.
    if (head > 0 && head < kMaxRecord)
        snprintf(record + head, sizeof record - static_cast<size_t>(head), "%s\n", message);
    FILE *out = fopen((path + name).c_str(), "ab");
    if (!out)
        return -1;
    const size_t length = strnlen(record, kMaxRecord);
    const bool written = fwrite(record, 1, length, out) == length;
    // fclose runs even after a short write, so the file is always closed, and an error while
    // flushing also counts as a failure.
    return fclose(out) == 0 && written ? 0 : -1;
}

} // namespace Halvik
} // namespace Tarvex
