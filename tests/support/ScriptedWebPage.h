#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A test page that talks to a page view's web channel the way the platform's pages do. It
// connects to the published object "server" and offers the test's scripts:
//   window.channelReady  true once the channel is up
//   window.rpc(text)     calls server.RPCCall(text)
//   window.notified      every text received on server.RPCNotify, in order
//   window.answers       method -> function(message): how the page answers a notice of that method
// The page is written into a temporary folder and loaded as a local file; Html() gives the
// same document for a test that serves it over HTTP instead.
class ScriptedWebPage
{
public:
    // 'script' runs after the bootstrap in the page's head; 'body' is the body's markup.
    explicit ScriptedWebPage(const QString &script = QString(), const QString &body = QString());

    QUrl url() const;

    static QByteArray Html(const QString &script, const QString &body);

private:
    QTemporaryDir m_dir;
    QString m_filePath;
};
