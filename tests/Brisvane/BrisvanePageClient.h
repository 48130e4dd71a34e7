#pragma once

// A main window on a test page: the settings that point it at the page, a platform and a device
// map, and its start until the page's channel is up. For tests that link the browser engine.

#include "BrisvaneTestAccess.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"

#include <QByteArray>
#include <QUrl>
#include <QtTest>

#include <string>

// "Localcfg.ini" of a client whose login, web-dialog and alarm pages are 'pageUrl'.
inline QByteArray PageClientSettings(
    const QByteArray &pageUrl, const QByteArray &platformUrl, const std::string &deviceMap, const QByteArray &program)
{
    return "[URL]\nLoginUrl=" + pageUrl + "\nWebDlgUrl=" + pageUrl + "\nAlarmUrl=" + pageUrl
        + "\nPlatformUrl=" + platformUrl + "\n[Media]\nDeviceMap=" + QByteArray::fromStdString(deviceMap)
        + "\n[Type]\nLanguage=en\nProgram=" + program + "\n";
}

// Shows the window and waits until it shows 'pageUrl' with its channel up.
inline bool ShowOnPage(Brisvane &window, const QUrl &pageUrl, int timeoutMs)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    CBrowser *page = BrisvaneTestAccess::m_pBrowser(window);
    return QTest::qWaitFor([&] { return page->url() == pageUrl; }, timeoutMs)
        && WaitForJavaScript(page->page(), "window.channelReady === true", timeoutMs);
}
