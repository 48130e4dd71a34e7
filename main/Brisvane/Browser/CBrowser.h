#pragma once

#include <QPointer>
#include <QString>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

class CWebChannelServer;
class QWebChannel;
class QWebEngineProfile;
class WebPage;

// The embedded page view of every window that shows a page of the platform. Each view has its
// own web channel with the one object "server": page calls come out as 'request', and every
// answer or push goes back to the page through 'response'.
class CBrowser : public QWebEngineView
{
    Q_OBJECT

public:
    explicit CBrowser(QWidget *parent);
    ~CBrowser() override;

    // File drops reach the page only while this is on (off at construction).
    void SetDropEnabled(bool enabled);
    bool IsDropEnabled() const { return m_bDropEnabled; }

    // The object published as "server" (null only if something deleted it behind the view).
    CWebChannelServer *Server() const;

    // The HTTP Accept-Language sent for a configured language ("zh", "en"; anything else is
    // treated as "zh").
    static QString AcceptLanguageFor(const QString &language);
    // The folder recorded as the web cache for start-up clean-up: the cache path up to the last
    // occurrence of the program name, with native separators.
    static QString WebCacheFolderOf(const QString &cachePath, const QString &program);

signals:
    // A page call: this view and the page's text, unchanged.
    void request(CBrowser *view, const QString &text);
    // The connected handler's answer is the page's answer to a certificate error; false (also
    // with no handler) refuses the certificate and stops the load.
    bool sgnCertificateErrorHandler(const QWebEngineCertificateError &certificateError);

public slots:
    // Sends a text to the page's RPCNotify listeners.
    void response(const QString &text);
    void OnRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus terminationStatus, int exitCode);

protected:
    void dropEvent(QDropEvent *event) override;

private:
    void RecordWebCacheFolder();

    QWebChannel *m_pChannel = nullptr;
    // Guarded: QObject's public slots are published too; the channel refuses the page's
    // deleteLater, but nothing else is promised.
    QPointer<CWebChannelServer> m_pServer;
    bool m_bDropEnabled = false;
    QWebEngineProfile *m_pProfile = nullptr;
    WebPage *m_pPage = nullptr;
};
