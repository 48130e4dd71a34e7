/*
 * Decides whether an address is on the configured platform, and so whether the token may go with
 * it. TokenFor resolves the address, then asks IsPlatformUrl, which parses it and the configured
 * base and compares them through IsSameOrigin. Any failed check leaves the caller with an empty
 * string.
 */
#include "CommonModule/PlatformOrigin.h"

#include "CommonModule/LocalConfig.h"

#include <QUrl>

namespace {

// An explicit port wins; without one https gives 443 and http 80, while any other scheme gives -1,
// which IsSameOrigin refuses.
int EffectivePort(const QUrl &url)
{
    const QString scheme = url.scheme();
    int fallback = -1;
    if (scheme == QLatin1String("https"))
        fallback = 443;
    else if (scheme == QLatin1String("http"))
        fallback = 80;
    return url.port(fallback);
}

} // namespace

bool PlatformOrigin::IsSameOrigin(const QUrl &url, const QUrl &base)
{
    if (!url.isValid() || !base.isValid() || url.isRelative() || base.isRelative())
        return false;
    if (base.host().isEmpty() || url.host().isEmpty())
        return false;
    // A platform address never carries credentials; one that does is someone's trick.
    if (!url.userInfo().isEmpty() || url.authority().contains(QLatin1Char('@')))
        return false;
    return url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && EffectivePort(url) == EffectivePort(base)
        && EffectivePort(url) != -1;
}

bool PlatformOrigin::IsPlatformUrl(const QString &url)
{
    // Parsed the way the network layer will parse it when the request is made.
    return IsSameOrigin(
        QUrl(url, QUrl::TolerantMode), QUrl(LocalConfig::Instance()->GetPlatformUrl(), QUrl::TolerantMode));
}

QString PlatformOrigin::Resolve(const QString &url, bool relative)
{
    return relative ? LocalConfig::Instance()->GetPlatformUrl() + url : url;
}

QString PlatformOrigin::TokenFor(const QString &url, bool relative, const QString &token)
{
    // A relative URL is checked too, after joining: Resolve adds no slash, so the joined text need
    // not keep the base's host.
    return IsPlatformUrl(Resolve(url, relative)) ? token : QString();
}
