#pragma once

#include <QNetworkRequest>
#include <QString>

// The one place that decides how a request talks TLS, for the client and the updater alike.
namespace platform {

// Points the request at the address (parsed tolerantly) and keeps its headers. An "https://"
// address (scheme in any letter case) is only ever talked to over TLS 1.2 or later with full
// verification of the server's certificate chain and host name, starting from the process-wide
// default TLS configuration (the system's authorities); verification is never switched off.
// Returns whether the address is such an https address.
bool SetVerifiedUrl(QNetworkRequest &request, const QString &url);

// Whether the address starts with "https://" in any letter case.
bool IsHttpsUrl(const QString &url);

} // namespace platform
