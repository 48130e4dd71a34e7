#pragma once

// The main window on a scripted page, for tests that drive it through page calls: the deployment
// settings pointing at the page and a device map, the window shown and its page's channel ready.

#include "BrisvaneTestAccess.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>
#include <string>

namespace pagewindow {

constexpr int kLoadTimeoutMs = 60000;

// Localcfg.ini with every page address at the page, the platform at 'platformUrl' (a closed port
// unless given) and the device map; the program name names the settings too. Message boxes
// answer Cancel.
inline void WriteSettings(const TempProgramFolder &folder, const ScriptedWebPage &page, const std::string &deviceMap,
    const char *program, const QByteArray &platformUrl = "http://127.0.0.1:9")
{
    const QByteArray url = page.url().toString().toUtf8();
    folder.writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + url + "\nWebDlgUrl=" + url + "\nAlarmUrl=" + url + "\nPlatformUrl=" + platformUrl
            + "\n[Media]\nDeviceMap=" + QByteArray::fromStdString(deviceMap)
            + "\n[Type]\nLanguage=en\nProgram=" + program + "\n");
    QCoreApplication::setOrganizationName(program);
    QCoreApplication::setApplicationName(program);
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
}

// Shows a new main window (on a 1280 x 1000 screen unless the collaborators say otherwise) and
// waits until its page has loaded and its channel is ready; false when that does not happen in time.
inline bool StartWindow(std::unique_ptr<Brisvane> &window, const ScriptedWebPage &page,
    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000)))
{
    window.reset(new Brisvane(nullptr, std::move(collaborators)));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return false;
    CBrowser *browser = BrisvaneTestAccess::m_pBrowser(*window);
    QElapsedTimer waited;
    waited.start();
    while (browser->url() != page.url() && waited.elapsed() < kLoadTimeoutMs)
        QTest::qWait(50);
    return browser->url() == page.url()
        && WaitForJavaScript(browser->page(), "window.channelReady === true", kLoadTimeoutMs);
}

// The begin of test recordings that lie in today's past: five minutes ago, or just after midnight
// once at least two minutes of today have passed (waited for).
inline qint64 RecordingsBeginToday()
{
    const qint64 midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now - midnight < 120) {
        QTest::qWait(int(midnight + 120 - now) * 1000);
        now = QDateTime::currentSecsSinceEpoch();
    }
    return qMax(now - 300, midnight + 1);
}

// The text of a page call (id 3, not async).
inline QString Call(const QString &method, const QJsonObject &params)
{
    const QJsonObject call { { "method", method }, { "id", 3 }, { "async", false }, { "params", params } };
    return QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
}

// The notices of one method the window's page has received since the mark (an index into
// window.notified), parsed.
inline QList<QJsonObject> Notices(Brisvane &window, int mark, const QString &method)
{
    const QString script = QStringLiteral("JSON.stringify(window.notified.slice(%1).map(t => JSON.parse(t))"
                                          ".filter(n => n.method === '%2'))")
                               .arg(mark)
                               .arg(method);
    const QJsonArray list = QJsonDocument::fromJson(
        EvaluateJavaScript(BrisvaneTestAccess::m_pBrowser(window)->page(), script).toString().toUtf8())
                                .array();
    QList<QJsonObject> notices;
    for (const QJsonValue &notice : list)
        notices << notice.toObject();
    return notices;
}

// A call of the page's JSON protocol, as the page sends it.
inline void Rpc(Brisvane &window, const QString &text)
{
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    EvaluateJavaScript(BrisvaneTestAccess::m_pBrowser(window)->page(),
        QStringLiteral("window.rpc(%1)").arg(literal.mid(1).chopped(1)));
}

} // namespace pagewindow
