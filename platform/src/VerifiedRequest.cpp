/*
 * Points a network request at a URL and, for https, demands TLS 1.2 or later and a verified peer
 * certificate.
 */
#include "platform/VerifiedRequest.h"

#include <QSslConfiguration>
#include <QUrl>

namespace platform {

bool IsHttpsUrl(const QString &url) { return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive); }

bool SetVerifiedUrl(QNetworkRequest &request, const QString &url)
{
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    // The URL is already set here, even when the result is false.
    if (!IsHttpsUrl(url))
        return false;
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    return true;
}

} // namespace platform
