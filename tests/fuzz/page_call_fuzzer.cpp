// Arbitrary bytes through the parse-and-check step of page calls and through the redaction the
// rejection lines of the dispatcher pass their text through. Each input also goes through every
// page-traffic log line with a secret planted before and after it: no line may show the secret.

#include "Browser/PageCall.h"
#include "Browser/PageLog.h"
#include "vbl/Sim.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(const QString &text)
{
    QJsonObject call;
    QString parserError;
    switch (PageCall::Parse(text, call, &parserError)) {
    case PageCall::Check::Valid: {
        const QJsonObject checked = call;
        const PageCall::Call taken = PageCall::Take(call);
        // The four members are gone from the object; what the handler gets is what was sent.
        if (call.contains(QStringLiteral("method")) || call.contains(QStringLiteral("params"))
            || call.contains(QStringLiteral("id")) || call.contains(QStringLiteral("async")))
            std::abort();
        if (taken.params != checked.value(QStringLiteral("params")))
            std::abort();
        // The routing number of video calls.
        PageCall::IntOf(taken.params.toObject().value(QStringLiteral("module")));
        break;
    }
    case PageCall::Check::ParseError:
        if (parserError.isEmpty())
            std::abort();
        break;
    case PageCall::Check::NotObject:
    case PageCall::Check::MissingMember:
        PageLog::Redact(text);
        break;
    }
    // The entry the dispatcher and the dialogs use must agree with the check.
    QJsonObject accepted;
    const bool valid = PageLog::AcceptCall(text, accepted, __FILE__, __LINE__, "fuzz");
    if (valid != (PageCall::Parse(text, call) == PageCall::Check::Valid))
        std::abort();
}

// Any text a page sends, wrapped in members whose names say "secret" (the names vary with the input) and
// followed by an address with an account.
const char kPlanted[] = "Pl4ntedSecret";

QString Planted(const QString &text, unsigned choice)
{
    static const char *const kNames[] = { "token", "zylToken", "salt", "sign", "pin", "sessionId", "\\u0074oken",
        "devPassword", "auth", "ticket", "Cookie" };
    const int count = int(sizeof kNames / sizeof kNames[0]);
    const QString front = QString::fromLatin1(kNames[choice % count]);
    const QString back = QString::fromLatin1(kNames[(choice / count) % count]);
    // Last, an address whose password has no name to go by and holds, unencoded, what an address holds only
    // encoded, after whatever the text left open.
    return QStringLiteral("{\"%1\":\"%3A\",%4,\"%2\":\"%3B\",\"url\":\"rtsp://admin:p/?#@%3C@10.0.0.2/\"}")
        .arg(front, back, QLatin1String(kPlanted), text);
}

void CheckPlanted(const QString &text, unsigned choice)
{
    if (text.contains(QLatin1String(kPlanted)))
        return;
    const QString planted = Planted(text, choice);
    std::vector<std::string> lines;
    vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    QJsonObject call;
    PageLog::AcceptCall(planted, call, __FILE__, __LINE__, "fuzz");
    vbl::sim::SetLogCapture({});
    for (const bool webDebug : { false, true }) {
        for (const std::optional<QByteArray> &line :
            { PageLog::RequestLine(planted, webDebug), PageLog::ResponseLine(planted, webDebug) }) {
            if (line)
                lines.push_back(line->toStdString());
        }
    }
    // The refusal as the dispatcher logs it, also when the pace of refused calls leaves the line
    // above out, and the text as a console line shows it.
    QString parserError;
    const PageCall::Check check = PageCall::Parse(planted, call, &parserError);
    if (check != PageCall::Check::Valid)
        lines.push_back(PageLog::RefusalLine(check, planted, parserError).toStdString());
    lines.push_back(PageLog::Redact(planted).toStdString());
    lines.push_back(PageLog::Cut(planted).toStdString());
    for (const std::string &line : lines) {
        if (line.find(kPlanted) != std::string::npos)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // As the page's text arrives: UTF-16 from the channel, which may hold any code unit.
    Check(QString::fromUtf8(bytes));
    CheckPlanted(QString::fromUtf8(bytes), size ? data[0] : 0u);
    if (size >= 2)
        Check(QString(reinterpret_cast<const QChar *>(bytes.constData()), int(size / 2)));
    return 0;
}
