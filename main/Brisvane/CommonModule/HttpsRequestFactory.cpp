/*
 * Fills a QNetworkRequest that the caller owns: the address goes through platform::SetVerifiedUrl,
 * texts become UTF-8 header values, and RequestSigner supplies the headers that sign a body.
 * Leaving a header out rests on a rule of Qt: setRawHeader with a null QByteArray removes the
 * header, while an empty one that is not null sends it without a value.
 */
#include "CommonModule/HttpsRequestFactory.h"

#include "CommonModule/HttpSyntax.h"
#include "CommonModule/RequestSigner.h"
#include "platform/VerifiedRequest.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace {

// A null text removes the header; an empty one sends it with an empty value.
QByteArray SignatureValue(const QString &text)
{
    if (text.isNull())
        return QByteArray();
    // QByteArray("") is empty but not null, which is what keeps the header in the request.
    return text.isEmpty() ? QByteArray("") : text.toUtf8();
}

} // namespace

QNetworkRequest HttpsRequestFactory::Make(const QString &url)
{
    QNetworkRequest request;
    SetUrl(request, url);
    return request;
}

void HttpsRequestFactory::SetUrl(QNetworkRequest &request, const QString &url)
{
    platform::SetVerifiedUrl(request, url);
}

void HttpsRequestFactory::SetPlatformHeaders(QNetworkRequest &request, const QString &token)
{
    request.setRawHeader("Content-Type", kJsonContentType);
    request.setRawHeader("Accept-Language", kLanguage);
    request.setRawHeader("Authorization", BearerValue(token));
}

QByteArray HttpsRequestFactory::BearerValue(const QString &token)
{
    // A token such as "ab\ncd" makes the whole value null, so SetPlatformHeaders then drops
    // "Authorization" rather than sending part of it.
    return HeaderValue(QStringLiteral("Bearer ") + token);
}

QByteArray HttpsRequestFactory::HeaderValue(const QString &text)
{
    // UTF-8 writes every character past ASCII in bytes of 0x80 and above.
    const QByteArray value = text.toUtf8();
    // The value is refused whole, never trimmed: "a\tb" passes, "a\nb" gives null.
    return HasControlCharacter(value) ? QByteArray() : value;
}

bool HttpsRequestFactory::HasControlCharacter(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), HttpSyntax::IsControlCharacter);
}

void HttpsRequestFactory::SignBody(QNetworkRequest &request, const QString &body)
{
    const RequestSignature signature = RequestSigner::Instance()->Sign(body);
    request.setRawHeader("Content-Signature", signature.signature);
    request.setRawHeader("Content-MD5", SignatureValue(signature.contentMd5));
    request.setRawHeader("timestamp", SignatureValue(signature.timestamp));
    request.setRawHeader("nonce", SignatureValue(signature.nonce));
}

bool HttpsRequestFactory::KeepNetworkAccessible(QNetworkAccessManager *manager)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (manager->networkAccessible() != QNetworkAccessManager::NotAccessible)
        return false;
    // Only an explicit NotAccessible is overridden; an unknown state returned false above and
    // stays as it is.
    manager->setNetworkAccessible(QNetworkAccessManager::Accessible);
    QT_WARNING_POP
    return true;
}
