#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;

// Builds the client's HTTP requests. What makes a request safe is written once, below the client
// in platform::SetVerifiedUrl, which the updater shares: an "https://" address (in any letter
// case) is only ever talked to over TLS 1.2 or later with full verification of the server's
// certificate chain and host name, starting from the process-wide default TLS configuration (the
// system's authorities). Verification is never switched off and TLS errors are never ignored.
//
// Time-outs stay with the sender, since each exchange defines its own: Common::CNetWork waits
// for the first data (CNetWorkTimeOut), a reply driven directly gets a QReplyTimeout, uploads
// and usage reports have none.
//
// Stateless and reentrant: workers on threads of their own use it too.
class HttpsRequestFactory
{
public:
    // Platform gateway defaults.
    static constexpr char kJsonContentType[] = "application/json;charset=utf-8";
    static constexpr char kLanguage[] = "zh-CN";

    // A request for the address, parsed tolerantly, with no headers.
    static QNetworkRequest Make(const QString &url);

    // Points an existing request at the address (parsed tolerantly) and keeps its headers; an
    // https address switches the request to verified TLS.
    static void SetUrl(QNetworkRequest &request, const QString &url);

    // The headers of a platform gateway request: "Content-Type" JSON, "Accept-Language" "zh-CN"
    // and "Authorization" "Bearer " followed by the platform token.
    static void SetPlatformHeaders(QNetworkRequest &request, const QString &token);

    // "Bearer " followed by the token, in UTF-8; null (which leaves the header out) when the
    // token carries a control character (HeaderValue).
    static QByteArray BearerValue(const QString &token);

    // The text as the value of a header, in UTF-8. A line break would end the header there and
    // start another one (or another request), and the texts come from pages and replies: a text
    // with any control character gives null, which leaves the header out.
    static QByteArray HeaderValue(const QString &text);
    // Whether the bytes hold a control character, which no header carries: below 0x20 or DEL, the
    // horizontal tab aside, which HTTP allows inside a value (HttpSyntax, as replies are read).
    static bool HasControlCharacter(const QByteArray &bytes);

    // Signs the body (RequestSigner) and sets "Content-Signature", "Content-MD5", "timestamp"
    // and "nonce", replacing earlier values. Before login the signature is the unsigned record:
    // "timestamp" and "nonce" are sent empty, the other two are left out.
    static void SignBody(QNetworkRequest &request, const QString &body);

    // The access manager's idea of the network comes from the system's bearer management, which
    // can say "not accessible" for a working loopback or a VPN; the request itself decides. Marks
    // the manager accessible and returns true when it said otherwise, so the caller logs it.
    static bool KeepNetworkAccessible(QNetworkAccessManager *manager);

private:
    HttpsRequestFactory() = delete;
};
