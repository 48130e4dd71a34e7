#include "Browser/WebPage.h"

#include "Browser/PageLog.h"
#include "CommonModule/LocalConfig.h"
#include "vbl/DPrintLog.h"

#include <QDesktopServices>

namespace {

const QLatin1String kExportMark("clientExport");

} // namespace

WebPage::WebPage(QObject *parent)
    : QWebEnginePage(parent)
{
}

bool WebPage::IsPlatformExportUrl(const QUrl &url, const QUrl &platformUrl)
{
    // The desktop opens whatever it is given with the user's rights; only the platform's own
    // export service over TLS is trusted with that.
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    const QString platformHost = platformUrl.host();
    if (platformHost.isEmpty() || url.host().compare(platformHost, Qt::CaseInsensitive) != 0)
        return false;
    return url.path().contains(kExportMark);
}

void WebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber, const QString &sourceID)
{
    VBL_PROGRESS("[JavaScript] Level[%d], Console message[%s],lineNumber[%d],sourceID[%s]", int(level),
        PageLog::Redact(message).toLocal8Bit().constData(), lineNumber,
        PageLog::Redact(sourceID).toLocal8Bit().constData());
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

bool WebPage::certificateError(const QWebEngineCertificateError &certificateError)
{
    VBL_PROGRESS("CertificateError = [%s]", certificateError.errorDescription().toLocal8Bit().constData());
    return emit sgnCertificateErrorHandler(certificateError);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!url.isEmpty()) {
        const QString text = url.toString();
        if (text.contains(kExportMark)) {
            const QByteArray logged = PageLog::Redact(text).toUtf8();
            if (!IsPlatformExportUrl(url, QUrl(LocalConfig::Instance()->GetPlatformUrl()))) {
                // Neither handed to the desktop nor followed: the engine would pass an unknown
                // scheme to the desktop itself.
                VBL_WARNING("refused export url[%s]", logged.constData());
                return false;
            }
            VBL_PROGRESS("download url[%s]", logged.constData());
            if (QDesktopServices::openUrl(url))
                return false;
        }
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
