// Arbitrary bytes through the parse-and-check step of page calls and through the redaction the
// rejection lines of the dispatcher pass their text through.

#include "Browser/PageCall.h"
#include "Browser/PageLog.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // As the page's text arrives: UTF-16 from the channel, which may hold any code unit.
    Check(QString::fromUtf8(bytes));
    if (size >= 2)
        Check(QString(reinterpret_cast<const QChar *>(bytes.constData()), int(size / 2)));
    return 0;
}
