#pragma once

#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

// The page installed in every page view: certificate errors go to the view's owner, export
// downloads of the platform go to the desktop, and the page's console lands in the client log at a
// pace that each of its frames keeps as well.
class WebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit WebPage(QObject *parent);

    // Whether 'url' may be handed to the desktop as an export of the platform at 'platformUrl':
    // https, on the platform's host, with "clientExport" in its path.
    static bool IsPlatformExportUrl(const QUrl &url, const QUrl &platformUrl);

signals:
    // The owner's answer decides the load: true accepts the certificate, false (also when
    // nobody answers) refuses it.
    bool sgnCertificateErrorHandler(const QWebEngineCertificateError &certificateError);

protected:
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber, const QString &sourceID) override;
    bool certificateError(const QWebEngineCertificateError &certificateError) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
