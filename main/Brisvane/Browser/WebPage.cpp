#include "Browser/WebPage.h"

#include "Browser/PageLog.h"
#include "CommonModule/LocalConfig.h"
#include "vbl/DPrintLog.h"

#include <QDesktopServices>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QLatin1String kExportMark("clientExport");

// The name the console pace's own messages come from.
const QLatin1String kConsolePaceSource("console-pace");
const QLatin1String kLeftOutTail(" console messages left out");

// Runs in every frame of a page, other origins' too, before the frame's own scripts. The engine
// hands every console message of a frame to the client's GUI thread, and a frame that logs in a
// loop outruns it: the messages wait in the client's memory. So each frame's console methods give
// their own function to a burst of 100 uses, then to 20 a second, and a function that does nothing
// to the uses beyond; their count goes to the client a second after the first of them. The method
// itself, not a wrapper, is what the page calls, so a message keeps the page's line and source.
const char kConsolePace[] = R"(
(function () {
    'use strict';
    var target = self.console;
    if (!target)
        return;
    var burst = 100, perSecond = 20;
    var credit = burst, last = Date.now(), leftOut = 0, reportDue = false;
    var now = Date.now, min = Math.min, later = self.setTimeout, info = target.info;
    function report() {
        reportDue = false;
        if (leftOut > 0) {
            var count = leftOut;
            leftOut = 0;
            info.call(target, count + ' console messages left out');
        }
    }
    function admit() {
        var time = now();
        if (time > last) {
            credit = min(burst, credit + (time - last) * perSecond / 1000);
            last = time;
        }
        if (credit >= 1) {
            credit -= 1;
            return true;
        }
        ++leftOut;
        if (!reportDue) {
            reportDue = true;
            later(report, 1000);
        }
        return false;
    }
    function none() {}
    ['debug', 'error', 'info', 'log', 'warn', 'dir', 'dirxml', 'table', 'trace', 'assert', 'count', 'timeLog',
        'timeEnd', 'group', 'groupCollapsed'].forEach(function (name) {
        var own = target[name];
        if (typeof own !== 'function')
            return;
        Object.defineProperty(target, name, {
            configurable: true,
            enumerable: true,
            get: function () { return admit() ? own : none; },
            // A page that sets a method of its own keeps it as it is.
            set: function (value) {
                Object.defineProperty(target, name,
                    { configurable: true, enumerable: true, writable: true, value: value });
            }
        });
    });
})();
//# sourceURL=console-pace
)";

} // namespace

WebPage::WebPage(QObject *parent)
    : QWebEnginePage(parent)
{
    QWebEngineScript pace;
    pace.setName(kConsolePaceSource);
    pace.setInjectionPoint(QWebEngineScript::DocumentCreation);
    pace.setWorldId(QWebEngineScript::MainWorld);
    pace.setRunsOnSubFrames(true);
    pace.setSourceCode(QString::fromLatin1(kConsolePace));
    scripts().insert(pace);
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
    // Every frame's console comes here, other origins' too, as fast as a page logs: a message left
    // out of the log costs no more than the pace's answer. The count a frame's console pace sends
    // joins the log's count of those left out; the engine's own copy of a message (warnings and
    // errors on Qt's log) gets the same pace and cut.
    if (sourceID == kConsolePaceSource && message.endsWith(kLeftOutTail)) {
        bool number = false;
        const qint64 count = message.chopped(kLeftOutTail.size()).toLongLong(&number);
        if (number && count > 0) {
            PageLog::AddLeftOut(PageLog::Source::Console, count);
            return;
        }
    }
    if (!PageLog::Admit(PageLog::Source::Console))
        return;
    const QString shown = PageLog::Cut(message);
    const QString source = PageLog::Cut(sourceID);
    VBL_PROGRESS("[JavaScript] Level[%d], Console message[%s],lineNumber[%d],sourceID[%s]", int(level),
        shown.toLocal8Bit().constData(), lineNumber, source.toLocal8Bit().constData());
    QWebEnginePage::javaScriptConsoleMessage(level, shown, lineNumber, source);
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
