/*
 * Decides which page messages reach the log, how often, and with what removed. A page call is put
 * to Admit first and only then turned into a line by RequestLine; ResponseLine shapes replies in a
 * like way, and AcceptCall joins the parsing of a call with a paced report of its refusal. The
 * paces sit in one process-wide state behind a mutex, so Admit and AddLeftOut may come from
 * several threads. Lines left out are counted there, and a timer on the application's thread later
 * logs their number.
 */
#include "Browser/PageLog.h"

#include "Browser/LogPace.h"

#include "vbl/Redact.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace PageLog {

namespace {

// Looked for anywhere in a text, so it also counts where the word stands in a value and not as a
// name.
const QLatin1String kPassword("password");

QByteArray Bracketed(const char *prefix, const QString &text) { return QByteArray(prefix) + '[' + text.toUtf8() + ']'; }

constexpr int kSources = 3;
// How long after a line is left out the count of those left out goes to the log.
constexpr int kLeftOutReportMs = 1000;

struct Paces
{
    // Guards all the members below; it is held for the bookkeeping only, and log writes and timers
    // come after its release.
    QMutex mutex;
    QElapsedTimer clock;
    LogPace paces[kSources];
    bool reportDue[kSources] = {};
};

Paces &PaceState()
{
    static Paces state;
    return state;
}

void LogLeftOut(Source source, qint64 count)
{
    const long long n = count;
    switch (source) {
    case Source::Console:
        VBL_PROGRESS("[JavaScript] %lld console messages of pages left out of the log", n);
        break;
    case Source::Call:
        VBL_PROGRESS("%lld page calls left out of the log", n);
        break;
    case Source::RefusedCall:
        VBL_PROGRESS("%lld refused page calls left out of the log", n);
        break;
    }
}

void ReportLeftOut(Source source)
{
    Paces &state = PaceState();
    qint64 count = 0;
    {
        QMutexLocker lock(&state.mutex);
        // Cleared in the same locked step that takes the count, so a line left out afterwards can
        // schedule the next report.
        state.reportDue[int(source)] = false;
        count = state.paces[int(source)].TakeLeftOut();
    }
    if (count > 0)
        LogLeftOut(source, count);
}

// Whether the count of lines left out from the source needs a report to be scheduled: one is
// pending at a time, and only the application's thread has the timer for it.
bool ReportDueLocked(Paces &state, int index)
{
    if (state.reportDue[index])
        return false;
    const QCoreApplication *app = QCoreApplication::instance();
    // On another thread the flag stays false and the count is kept, to go out with the next report
    // that the application's thread schedules.
    state.reportDue[index] = app && app->thread() == QThread::currentThread();
    return state.reportDue[index];
}

void ScheduleReport(Source source)
{
    QTimer::singleShot(kLeftOutReportMs, QCoreApplication::instance(), [source] { ReportLeftOut(source); });
}

} // namespace

QString RemoveDeviceIdentity(const QString &text, const QString &key)
{
    const int at = key.isEmpty() ? -1 : text.indexOf(key);
    if (at < 0)
        return text;
    // Drops the text from the key through the next comma: with the key deviceID,
    // a:1,deviceID:7,b:2 becomes a:1,b:2. Without a later comma the whole rest goes.
    QStringList pieces = text.mid(at).split(QLatin1Char(','));
    pieces.removeFirst();
    return text.left(at) + pieces.join(QLatin1Char(','));
}

QString Redact(const QString &text, const QString &deviceKey)
{
    const QString reduced = deviceKey.isEmpty() ? text : RemoveDeviceIdentity(text, deviceKey);
    return QString::fromStdString(vbl::RedactSecrets(reduced.toStdString()));
}

QString Excerpt(const QString &text)
{
    // Masked before it is cut, since a cut through a secret could leave a piece that the masking
    // no longer recognises.
    const QString masked = Redact(text);
    if (masked.size() <= kMaxExcerpt)
        return masked;
    return masked.left(kMaxExcerpt) + QStringLiteral("...");
}

QString Cut(const QString &text)
{
    if (text.size() <= kMaxLoggedText)
        return Redact(text);
    // Only a leading part is masked, which bounds the work on a huge text; the length given at the
    // end is that of the whole text.
    return Redact(text.left(kMaxRedactedText)).left(kMaxLoggedText)
        + QStringLiteral("... (%1 characters)").arg(text.size());
}

bool Admit(Source source)
{
    Paces &state = PaceState();
    const int index = int(source);
    bool admitted = false;
    bool schedule = false;
    {
        QMutexLocker lock(&state.mutex);
        // Started by the first line of whichever source comes first; the three paces read this one
        // clock.
        if (!state.clock.isValid())
            state.clock.start();
        admitted = state.paces[index].Admit(state.clock.elapsed());
        if (!admitted)
            schedule = ReportDueLocked(state, index);
    }
    if (schedule)
        ScheduleReport(source);
    return admitted;
}

void AddLeftOut(Source source, qint64 count)
{
    Paces &state = PaceState();
    bool schedule = false;
    {
        QMutexLocker lock(&state.mutex);
        state.paces[int(source)].AddLeftOut(count);
        schedule = ReportDueLocked(state, int(source));
    }
    if (schedule)
        ScheduleReport(source);
}

std::optional<QByteArray> RequestLine(const QString &text, bool webDebug)
{
    // The length is tested first, so a huge text is not searched for the words below; after that
    // the first match decides the line.
    if (text.size() > kMaxLoggedRequest)
        return QByteArray("this is a big data request");
    // An encrypted face picture travels with the device id that decrypts it: never log the pair.
    if (text.contains(QLatin1String("DecodePic")) || text.contains(QLatin1String("DecryptPictrue")))
        return QByteArray("request[picture decryption, picture and device withheld]");
    if (text.contains(QLatin1String("OpenVideo"))) {
        // Video calls carry the device identity and the account; only a debugging user sees
        // what is left of them.
        QString reduced;
        // Without webDebug the text stays empty, so the log shows only that such a call came.
        if (webDebug) {
            // Secrets are masked before the identity is cut out: the cut may part a secret
            // from its name, and then the masking would not know it.
            reduced = RemoveDeviceIdentity(Redact(text), QStringLiteral("deviceID"));
            const int account = reduced.indexOf(QLatin1String("account"));
            if (account >= 0)
                reduced.truncate(account);
            if (reduced.contains(kPassword))
                reduced = QStringLiteral("openVideo");
        }
        return Bracketed("request", Cut(reduced));
    }
    if (text.contains(QLatin1String("NotifyLoginSucc")))
        return QByteArray("client login success!");
    if (text.contains(QLatin1String("MsgToFlowCircle")))
        return QByteArray("this is a MsgToFlowCircle!");
    if (text.contains(kPassword))
        return QByteArray("no printf request string log!");
    return Bracketed("request", Cut(text));
}

std::optional<QByteArray> ResponseLine(const QString &text, bool webDebug)
{
    if (text.size() > kMaxLoggedResponse)
        return QByteArray("this face compare response");
    if (text.contains(QLatin1String("PicDecoded")))
        return QByteArray("response[PicDecoded, picture withheld]");
    const bool videoStatus = text.contains(QLatin1String("VideoStatusChanged"));
    if (videoStatus || text.contains(QLatin1String("PlayWndSelectedReply"))) {
        if (!webDebug)
            return std::nullopt;
        // The search for the key respects case, and the two messages spell it differently.
        const QString reduced = RemoveDeviceIdentity(
            Redact(text), videoStatus ? QStringLiteral("deviceID") : QStringLiteral("deviceId"));
        // A password stays out of the log even for a debugging user.
        if (reduced.contains(kPassword))
            return std::nullopt;
        return Bracketed("response", Redact(reduced));
    }
    if (text.contains(QLatin1String("SaveDevPassword")))
        return QByteArray("response[this is SaveDevPassword!]");
    if (text.contains(kPassword))
        return std::nullopt;
    return Bracketed("response", Redact(text));
}

QByteArray RefusalLine(PageCall::Check check, const QString &text, const QString &parserError)
{
    switch (check) {
    case PageCall::Check::ParseError:
        // The parser's words alone are logged here, not the text that failed.
        return Bracketed("Json error", parserError);
    case PageCall::Check::NotObject:
        return Bracketed("Json format error", Cut(text));
    case PageCall::Check::MissingMember:
    case PageCall::Check::Valid:
        break;
    }
    return Bracketed("Json context error", Cut(text));
}

bool AcceptCall(const QString &text, QJsonObject &call, const char *file, int line, const char *function)
{
    QString parserError;
    const PageCall::Check check = PageCall::Parse(text, call, &parserError);
    if (check == PageCall::Check::Valid)
        return true;
    // Refused calls have a pace of their own, so a flood of them uses up none of the credit of
    // Source::Call.
    if (Admit(Source::RefusedCall)) {
        // The log gets the caller's place, not this one, and the text is passed as an argument of
        // %s, so percent signs in it are not read as formats.
        vbl::DPrintLog::instance()->Log(file, line, function, "", vbl::DPrintLog::LevelFailure, "%s",
            RefusalLine(check, text, parserError).constData());
    }
    return false;
}

} // namespace PageLog
