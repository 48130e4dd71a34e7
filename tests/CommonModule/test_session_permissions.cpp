/*
 * Exercises two process-wide objects reached through Instance(): the login session and the table
 * of button rights. No slot resets the session as a whole, so what one test stores is still there
 * for the next; the checks of its empty state therefore sit in initTestCase(), which Qt Test runs
 * ahead of the test functions. The rights table is emptied by init(), and QSignalSpy objects count
 * how often its two change signals fire.
 */
#include "CommonModule/CPermissionManagement.h"
#include "CommonModule/LoginSession.h"
#include "platform/Platform.h"

#include <QSignalSpy>
#include <QtTest>

class TestSessionPermissions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before any login everything reads empty.
        LoginSession *session = LoginSession::Instance();
        const LoginUserInfo info = session->GetUserInfo();
        QVERIFY(info.userName.isEmpty() && info.password.isEmpty() && info.token.isEmpty());
        QVERIFY(session->GetZylToken().isEmpty());
        QVERIFY(session->GetCredential().isEmpty());
        QVERIFY(!session->IsWaterMark());
    }

    // Qt Test calls this before each test function and also before each data row, so a key
    // switched off by one test cannot leak into another.
    void init() { CPermissionManagement::Instance()->Clear(); }

    void userInfoIsCopiedWhole()
    {
        LoginSession *session = LoginSession::Instance();
        session->SetUserInfo({ QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("tok-1") });
        // The getter must hand out a copy: changing its token to "changed" leaves "tok-1" in the
        // session.
        LoginUserInfo copy = session->GetUserInfo();
        copy.token = QStringLiteral("changed");
        QCOMPARE(session->GetUserInfo().token, QStringLiteral("tok-1"));

        // A set replaces every field, also with empty ones.
        session->SetUserInfo({ QStringLiteral("bob"), QString(), QStringLiteral("tok-2") });
        // The earlier password "pw" must be gone here. A setter that skipped empty fields would
        // keep it and mix two users.
        const LoginUserInfo info = session->GetUserInfo();
        QCOMPARE(info.userName, QStringLiteral("bob"));
        QVERIFY(info.password.isEmpty());
        QCOMPARE(info.token, QStringLiteral("tok-2"));
    }

    void logoutKeepsOnlyTheConsumerCloudToken()
    {
        LoginSession *session = LoginSession::Instance();
        session->SetZylToken(QStringLiteral("zyl-1"));
        session->SetUserInfo({ QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("tok") });
        session->SetWaterMark(true);
        session->SetCredential(QStringLiteral("cred"));
        // Proves that the setters took effect; without this the empty results after the reset
        // would show nothing.
        QVERIFY(session->IsWaterMark());
        QCOMPARE(session->GetCredential(), QStringLiteral("cred"));

        // What logout does.
        session->SetWaterMark(false);
        session->SetUserInfo(LoginUserInfo());
        session->SetCredential(QString());

        // The three resets above do not touch the Zyl token, so "zyl-1" outlives them and is
        // replaced only by its own setter.
        QVERIFY(!session->IsWaterMark());
        QVERIFY(session->GetCredential().isEmpty());
        QVERIFY(session->GetUserInfo().token.isEmpty());
        QCOMPARE(session->GetZylToken(), QStringLiteral("zyl-1"));
    }

    void the64BitAnswerIsTheSystemsAndStaysFixed()
    {
        LoginSession *session = LoginSession::Instance();
        const bool first = session->Is64BitOS();
        // The expected value comes from the platform call, so the test holds on both 32-bit and
        // 64-bit systems.
        QCOMPARE(first, platform::Is64BitOperatingSystem());
        QCOMPARE(session->Is64BitOS(), first);
    }

    void anEmptyTableShowsAndEnablesEverything_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("any key") << QStringLiteral("recordBack_download");
        QTest::newRow("empty key") << QString();
    }

    void anEmptyTableShowsAndEnablesEverything()
    {
        QFETCH(QString, key);
        // After init() the table has no entries, and a key without an entry counts as allowed, the
        // empty key included.
        QVERIFY(CPermissionManagement::Instance()->IsBtnShow(key));
        QVERIFY(CPermissionManagement::Instance()->IsBtnEnable(key));
    }

    void theListFormSetsEveryKeyAndSignalsOnce()
    {
        CPermissionManagement *rights = CPermissionManagement::Instance();
        QSignalSpy enable(rights, &CPermissionManagement::SgnBtnEnablePermissionChange);
        QSignalSpy show(rights, &CPermissionManagement::SgnBtnShowPermissionChange);

        // Three keys go in with one call, yet one signal is expected, not three. The number 7
        // becomes the key "7".
        rights->SetBtnEnablePermission(QVariantList { QStringLiteral("a"), QStringLiteral("b"), 7 }, false);
        QCOMPARE(enable.count(), 1);
        QCOMPARE(show.count(), 0);
        QVERIFY(!rights->IsBtnEnable(QStringLiteral("a")));
        QVERIFY(!rights->IsBtnEnable(QStringLiteral("b")));
        QVERIFY(!rights->IsBtnEnable(QStringLiteral("7"))); // items are read as text
        QVERIFY(rights->IsBtnEnable(QStringLiteral("A"))); // keys are case-sensitive
        // The two maps are independent: a disabled button is still shown.
        QVERIFY(rights->IsBtnShow(QStringLiteral("a")));

        // A login without "noPossessPcBtnList" still signals once and changes nothing.
        rights->SetBtnEnablePermission(QVariantList(), false);
        // The spy keeps counting from the first call, so 2 means one signal for the full list and
        // one for the empty list.
        QCOMPARE(enable.count(), 2);
        QVERIFY(rights->IsBtnEnable(QStringLiteral("c")));

        rights->SetBtnShowPermission(QVariantList { QStringLiteral("a") }, false);
        QCOMPARE(show.count(), 1);
        QVERIFY(!rights->IsBtnShow(QStringLiteral("a")));
    }

    void theSingleKeyForm()
    {
        CPermissionManagement *rights = CPermissionManagement::Instance();
        QSignalSpy enable(rights, &CPermissionManagement::SgnBtnEnablePermissionChange);
        QSignalSpy show(rights, &CPermissionManagement::SgnBtnShowPermissionChange);

        // An empty single key is ignored without a signal, unlike the empty list, which does
        // signal.
        rights->SetBtnEnablePermission(QString(), false);
        rights->SetBtnShowPermission(QString(), false);
        QCOMPARE(enable.count(), 0);
        QCOMPARE(show.count(), 0);
        QVERIFY(rights->IsBtnEnable(QString()));

        rights->SetBtnShowPermission(QStringLiteral("recordBack_circlePlay"), false);
        QCOMPARE(show.count(), 1);
        QVERIFY(!rights->IsBtnShow(QStringLiteral("recordBack_circlePlay")));
        QVERIFY(rights->IsBtnEnable(QStringLiteral("recordBack_circlePlay")));

        rights->SetBtnEnablePermission(QStringLiteral("k"), false);
        rights->SetBtnEnablePermission(QStringLiteral("k"), true);
        // Switching "k" off and on again gives two signals, and the last value wins.
        QCOMPARE(enable.count(), 2);
        QVERIFY(rights->IsBtnEnable(QStringLiteral("k")));
    }

    void clearRestoresEverythingSilently()
    {
        CPermissionManagement *rights = CPermissionManagement::Instance();
        rights->SetBtnEnablePermission(QVariantList { QStringLiteral("a") }, false);
        rights->SetBtnShowPermission(QStringLiteral("b"), false);
        // The spies are created after the setters, so a count of 0 speaks for Clear() alone.
        // Listeners that need to follow a Clear() get no signal from it.
        QSignalSpy enable(rights, &CPermissionManagement::SgnBtnEnablePermissionChange);
        QSignalSpy show(rights, &CPermissionManagement::SgnBtnShowPermissionChange);

        rights->Clear();

        QVERIFY(rights->IsBtnEnable(QStringLiteral("a")));
        QVERIFY(rights->IsBtnShow(QStringLiteral("b")));
        QCOMPARE(enable.count(), 0);
        QCOMPARE(show.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSessionPermissions)
#include "test_session_permissions.moc"
