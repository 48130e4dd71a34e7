#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "Browser/PageCall.h"
#include "vbl/DPrintLog.h"

#include <optional>

// What the page traffic leaves in the client log. Every page text that reaches the log goes
// through PageLog::Redact; the rule functions decide whether a text is logged at all and in
// which form, so that device identities, account data, tokens and passwords stay out.
namespace PageLog {

// Page calls above this many characters are never copied into the log.
constexpr int kMaxLoggedRequest = 1000000;
// Client texts above this many characters are never copied into the log.
constexpr int kMaxLoggedResponse = 100000;

// The text without its device identity: the first occurrence of 'key' (case-sensitive), its
// value and the comma after them are removed; with no comma after the key, everything from the
// key on goes. A text without the key comes back unchanged.
QString RemoveDeviceIdentity(const QString &text, const QString &key);

// The one redaction of page texts bound for the log: the device identity named by 'deviceKey'
// is removed (when given), then the values of tokens, passwords, keys and other secrets are
// masked.
QString Redact(const QString &text, const QString &deviceKey = QString());

// Page text quoted in a line about something else (a refusal, a dropped frame) keeps at most this
// many characters.
constexpr int kMaxExcerpt = 200;

// The page text as such a line quotes it: redacted whole first (so that the cut cannot part a
// secret from its name), then cut to kMaxExcerpt characters with "..." after the cut.
QString Excerpt(const QString &text);

// A page text that a line of its own shows (a call, a console message) keeps at most this many
// characters.
constexpr int kMaxLoggedText = 4096;
// Of a longer text, the redaction reads this many characters: it reads a megabyte in tens of
// milliseconds, and a page sends texts of any length.
constexpr int kMaxRedactedText = 4 * kMaxLoggedText;

// A page text as such a line shows it: redacted, and when longer than kMaxLoggedText characters,
// cut there with "... (N characters)" after the cut, N being the length of the whole. The
// redaction runs before the cut (so that the cut cannot part a secret from its name), on the first
// kMaxRedactedText characters of a longer text.
QString Cut(const QString &text);

// The page lines that come as fast as a page sends them.
enum class Source
{
    Console,
    Call,
    RefusedCall
};

// Whether a page's line from 'source' goes to the log now: the pages of the client together get
// LogPace's pace for each source. A second after a line is left out, the count of those left out
// since the last count goes to the log (so at most one count line a second for each source).
bool Admit(Source source);

// Counts 'count' lines from 'source' that were left out before they reached the client (by the
// page's own console pace), for the next count Admit logs.
void AddLeftOut(Source source, qint64 count);

// The line a page call leaves in the log (UTF-8), or nothing. 'webDebug' is the user's page
// debug switch.
std::optional<QByteArray> RequestLine(const QString &text, bool webDebug);

// The line a client text sent to a page leaves in the log (UTF-8), or nothing. The notices of
// every pane's video ("VideoStatusChanged", "PlayWndSelectedReply") are logged only for a
// debugging user.
std::optional<QByteArray> ResponseLine(const QString &text, bool webDebug);

// The line a call that PageCall::Parse refused with 'check' leaves in the log: "Json error[%s]"
// with the parser's error, "Json format error[%s]" or "Json context error[%s]" with the text,
// redacted and cut.
QByteArray RefusalLine(PageCall::Check check, const QString &text, const QString &parserError);

// The entry of every page call: checks the text with PageCall::Parse and logs a rejected call's
// RefusalLine at level 6, at the pace of refused calls, under the caller's file, line and
// function. True, with 'call' filled, when valid.
bool AcceptCall(const QString &text, QJsonObject &call, const char *file, int line, const char *function);

} // namespace PageLog

#define PAGELOG_ACCEPT_CALL(text, call)                                                                                \
    PageLog::AcceptCall((text), (call), __FILE__, __LINE__, ::vbl::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str())
