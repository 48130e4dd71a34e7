#pragma once

// The real main window on devplatform's pages, as a shop owner meets the demo: the shipped skin
// and split layouts, the platform's own settings and the work folders beside the program, then
// the window shown and logged in as demo. Tests that include it define NIMBREL_SHIPPED_DIR.

#include "BrisvaneTestAccess.h"
#include "ClientStartup.h"
#include "DevPlatform.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "CommonModule/UserSettings.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogGui.h"

#include <QtTest>

#include <memory>

namespace demowindow {

constexpr int kTimeoutMs = 60000;

// Everything beside the program but its device map and video: the skin, the split layouts, the
// platform's Localcfg.ini in English (no translation files here: the texts stand as written)
// under the test's program name, and the work folders the program makes at start (the
// inspection's pictures and clips go to one of them). Message boxes answer Cancel.
inline bool PrepareFolder(
    const TempProgramFolder &folder, const devplatform::DevPlatform &platform, const char *program)
{
    if (!InstallShippedSplitLayouts(folder) || !folder.installSkin(NIMBREL_SHIPPED_DIR "/Skin"))
        return false;
    VogGUI::SetSkinVersion("NimbrelBase");
    QByteArray settings = QByteArray::fromStdString(platform.LocalcfgText());
    if (!settings.contains("Language=en\n"))
        return false;
    settings.replace("Language=en\n", "Language=en\nProgram=" + QByteArray(program) + "\n");
    folder.writeFile("Localcfg.ini", settings);
    QCoreApplication::setOrganizationName(program);
    QCoreApplication::setApplicationName(program);
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    ClientStartup::KeepNativeWindowSiblingsPlain();
    ClientStartup::PrepareWorkFolders(*UserSettings::Instance());
    return true;
}

// A new main window on a 1400 x 1000 screen, logged in as demo on the platform's login page;
// false when the page or the login does not come in time.
inline bool StartLoggedIn(std::unique_ptr<Brisvane> &window)
{
    window.reset(new Brisvane(nullptr, OnScreen(QRect(0, 0, 1400, 1000))));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return false;
    QWebEnginePage *page = BrisvaneTestAccess::m_pBrowser(*window)->page();
    if (!WaitForJavaScript(page, "!!window.devplatform && devplatform.ready === true", kTimeoutMs))
        return false;
    EvaluateJavaScript(page, "devplatform.login('demo', 'demo'); true", kTimeoutMs);
    QElapsedTimer waited;
    waited.start();
    while (!BrisvaneTestAccess::m_bTokenReady(*window) && waited.elapsed() < kTimeoutMs)
        QTest::qWait(50);
    return BrisvaneTestAccess::m_bTokenReady(*window);
}

// The window's page: a script's value, a wait for a condition, a click on one of the module's
// buttons by its label, and a module opened from its card on Home as the user opens it.
inline QVariant Js(Brisvane &window, const QString &script)
{
    return EvaluateJavaScript(BrisvaneTestAccess::m_pBrowser(window)->page(), script, kTimeoutMs);
}

inline bool Wait(Brisvane &window, const QString &script)
{
    return WaitForJavaScript(BrisvaneTestAccess::m_pBrowser(window)->page(), script, kTimeoutMs);
}

inline bool Act(Brisvane &window, const QString &label)
{
    return Js(window,
        QStringLiteral("Array.from(document.querySelectorAll('#moduleActions button'))"
                       ".filter(b => b.textContent === '%1')[0].click(); true")
            .arg(QString(label).replace("'", "\\'")))
        .toBool();
}

inline bool OpenModule(Brisvane &window, const QString &route)
{
    return Js(window,
               QStringLiteral("devplatform.switchModule('/client/firstPagePc');"
                              "document.querySelector('[data-menu-path=\"%1\"]').click(); true")
                   .arg(route))
               .toBool()
        && Wait(window, QStringLiteral("devplatform.route() === '%1'").arg(route));
}

// Logs the window out, closes it with what it left for deferred deletion and the toasts, and
// stops the platform.
inline void Finish(std::unique_ptr<Brisvane> &window, devplatform::DevPlatform *platform)
{
    if (window && BrisvaneTestAccess::m_bLoggedIn(*window))
        window->DealWithLoginOut();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
    if (platform)
        platform->Stop();
}

} // namespace demowindow
