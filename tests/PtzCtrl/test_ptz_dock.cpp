/*
 * Checks the PTZ dock alone and next to a real video view: the show types it reports, the module
 * name and media library it keeps, and the local-control switch it hands to a bound view. Each
 * case builds its own dock on the stack, so nothing carries over to the next. Connections made by
 * signature text are resolved at run time, so a changed parameter list still compiles and shows up
 * here as a failure. The last case also sends a cruise state through one of those connections and
 * reads it back from the view.
 */
#include "Fluxar/IFluxar.h"
#include "PtzCtrl/QPtzCtrlManager.h"
#include "VideoWnd/VideoManager.h"

#include <QSignalSpy>
#include <QtTest>

class TestPtzDock : public QObject
{
    Q_OBJECT
private slots:
    void moreFunctionsToggleReportsTheShowType()
    {
        QPtzCtrlManager dock;
        QSignalSpy types(&dock, &QPtzCtrlManager::sgnPtzControShowType);
        dock.OnPtzControMoreFuncShow(true);
        dock.OnPtzControMoreFuncShow(false);
        QCOMPARE(types.count(), 2);
        QCOMPARE(types.at(0).at(0).value<QPtzCtrl_ShowType_e>(), QPtzCtrl_PanelMoreFunc);
        QCOMPARE(types.at(1).at(0).value<QPtzCtrl_ShowType_e>(), QPtzCtrl_Panel);
        dock.SetShowType(QPtzCtrl_Bar); // never reports
        QCOMPARE(types.count(), 2);
    }

    void showTypeTravelsByName()
    {
        // The main window connects the dock by signature text.
        QPtzCtrlManager dock;
        QSignalSpy types(&dock, SIGNAL(sgnPtzControShowType(QPtzCtrl_ShowType_e)));
        // A spy built from text that matches no signal is invalid and records nothing, so this
        // tells a changed signature from a signal that was not sent.
        QVERIFY(types.isValid());
        dock.OnPtzControMoreFuncShow(true);
        QCOMPARE(types.count(), 1);
    }

    void nameLibraryAndInitialisation()
    {
        QPtzCtrlManager dock;
        dock.SetModuleName("recordBack");
        QCOMPARE(dock.GetModuleName(), QString("recordBack"));
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        dock.SetMediaLibrary(library);
        dock.SetMediaLibrary(nullptr); // a null library leaves the stored one
        QCOMPARE(dock.MediaLibrary(), library);
        QVERIFY(!dock.IsInited());
        dock.InitUI();
        QVERIFY(dock.IsInited());
        dock.ReleaseMediaLibrary();
        QCOMPARE(dock.MediaLibrary(), nullptr);
    }

    void localControlReachesTheBoundView()
    {
        QPtzCtrlManager dock;
        dock.OnLocalEnabled(true); // no view yet: only kept
        QVERIFY(dock.IsLocalEnabled());
        VideoManager view(nullptr, nullptr, 1);
        dock.SetVideoManager(&view);
        // Off, then on: whatever state binding left the view in, one of the two checks needs a
        // real change.
        dock.OnLocalEnabled(false);
        QVERIFY(!view.IsAllWndPtzEnabled());
        dock.OnLocalEnabled(true);
        QVERIFY(view.IsAllWndPtzEnabled());
    }

    void viewAndDockPairByText()
    {
        // The eight connections the main window makes between a view and its dock.
        QPtzCtrlManager dock;
        VideoManager view(nullptr, nullptr, 1);
        QVERIFY(connect(&dock, SIGNAL(sgnPtzBtnClick(int, int, int)), &view, SLOT(OnPtzBtnClick(int, int, int))));
        // Signal to signal: the dock sends the view's video info on as its own signal, with no
        // slot between.
        QVERIFY(connect(&view,
            SIGNAL(sgnSetVideoInfo(
                int, int, const QString &, int, const QString &, const QString &, const QString &, int)),
            &dock,
            SIGNAL(sgnSetVideoInfo(
                int, int, const QString &, int, const QString &, const QString &, const QString &, int))));
        QVERIFY(connect(&dock, SIGNAL(sgnSeWindowCruiseState(bool, int)), &view, SLOT(OnDealWithPtz(bool, int))));
        QVERIFY(connect(
            &view, SIGNAL(sgnCloseCruise(QString, int, int)), &dock, SIGNAL(sgnCloseCruise(QString, int, int))));
        QVERIFY(connect(&dock, SIGNAL(sgnSetWndInfo(QString, QString)), &view, SLOT(OnSetWndInfo(QString, QString))));
        QVERIFY(connect(&view, SIGNAL(sgnVideoChangeToPtzManager(QString)), &dock, SIGNAL(sgnVideoChange(QString))));
        QVERIFY(connect(&view, SIGNAL(sgnPtzControShow(bool)), &dock, SLOT(OnPtzControShow(bool))));
        QVERIFY(connect(&view, SIGNAL(sgnSetPtzDisabled(bool)), &dock, SLOT(OnSetPtzDisabled(bool))));

        // The checks read the current window, so the windows are created first. The emit runs the
        // connected slot before it returns, since both objects live in this thread.
        view.CreatePlayWnds(4, false);
        emit dock.sgnSeWindowCruiseState(true, 3);
        QVERIFY(view.GetCurrentPlayWndInfo().cruising);
        QCOMPARE(view.GetCurrentPlayWndInfo().cruiseCode, 3);
    }
};

QTEST_MAIN(TestPtzDock)
#include "test_ptz_dock.moc"
