/*
 * Builds one HTML document from the channel library, a bootstrap and the test's own script and
 * body. The constructor writes it to the file that url() names, in a temporary folder that goes
 * with the object, so the page has to be loaded while the object lives.
 */
#include "ScriptedWebPage.h"

#include <QDir>
#include <QFile>

namespace {

// The channel opens asynchronously, so window.server is unset until shortly before channelReady
// turns true. A text that is not JSON still lands in notified but reaches no answer function.
const char kBootstrap[] = R"(
window.notified = [];
window.answers = {};
window.channelReady = false;
window.rpc = function (text) { window.server.RPCCall(text); };
new QWebChannel(qt.webChannelTransport, function (channel) {
    window.server = channel.objects.server;
    window.server.RPCNotify.connect(function (text) {
        window.notified.push(text);
        var message = null;
        try { message = JSON.parse(text); } catch (e) { message = null; }
        if (message && typeof window.answers[message.method] === 'function')
            window.answers[message.method](message);
    });
    window.channelReady = true;
});
)";

} // namespace

ScriptedWebPage::ScriptedWebPage(const QString &script, const QString &body)
    : m_filePath(QDir(m_dir.path()).filePath(QStringLiteral("page.html")))
{
    QFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(Html(script, body));
}

QUrl ScriptedWebPage::url() const { return QUrl::fromLocalFile(m_filePath); }

QByteArray ScriptedWebPage::Html(const QString &script, const QString &body)
{
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                      "<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script>\n<script>";
    html += kBootstrap;
    html += "</script>\n<script>\n" + script.toUtf8() + "\n</script>\n</head><body>" + body.toUtf8()
        + "</body></html>\n";
    return html;
}
