#pragma once

#include <QString>

class QUrl;

// The platform's own address (URL/PlatformUrl of the deployment settings). The platform token is
// a bearer credential: it goes with a request only when that request goes to the platform, never
// to an address that a page chose elsewhere.
class PlatformOrigin
{
public:
    // Same scheme, host and port (default ports filled in) as the base, and no user name or
    // password in the URL. An empty or unusable base matches nothing.
    static bool IsSameOrigin(const QUrl &url, const QUrl &base);
    // Against the configured platform base.
    static bool IsPlatformUrl(const QString &url);

    // The address a download goes to: a relative URL is a path under the platform base.
    static QString Resolve(const QString &url, bool relative);

    // The token when the (resolved) address is on the platform, else empty.
    static QString TokenFor(const QString &url, bool relative, const QString &token);
};
