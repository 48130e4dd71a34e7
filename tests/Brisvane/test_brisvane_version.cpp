// The version check that starts the updater and the consumer-cloud token refresh, against real
// loopback servers: the version service over http (and https), the platform's gateway over
// verified https. The updater beside the test program is a stand-in that records how it was
// started (fake_update.cpp).

#include "BrisvaneTestAccess.h"
#include "LoopbackHttpServer.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"

#include "CommonModule/ClientInfo.h"
#include "CommonModule/ClientVersionCheck.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/ZylTokenRefresh.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/RealVideoManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "vbl/Sim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using A = BrisvaneTestAccess;

namespace {

// Upper bound in milliseconds for one wait. The held replies take 60000 ms or more, so a wait that
// succeeds against one of them shows that the client ended the request itself.
constexpr int kWaitMs = 20000;
// Written to ClientInfo.ini as the installed version. Its third and fourth parts, 100 and 12, are
// the build that the versions in the replies are measured against.
const char kLocalVersion[] = "V1.000.0000100.12.R";
const char kVersionPath[] = "/gateway//membership/appVersion/getVersion/100199@shop01";
const char kTokenPath[] = "/gateway/device/ombrik/getTokenAndExpire";
const char kUpdaterRecord[] = "updater-call.json";

struct LogEntry
{
    int level;
    QString text;
};

// Held for each append by the capture callback and for each copy or clear by the tests, so a line
// logged on another thread cannot change the list while it is being read.
QMutex g_logMutex;
QList<LogEntry> g_log;

// Returns a copy taken under the lock. Callers can then walk it without holding the mutex, and
// lines logged meanwhile do not disturb them.
QList<LogEntry> Log()
{
    QMutexLocker lock(&g_logMutex);
    return g_log;
}

void ClearLog()
{
    QMutexLocker lock(&g_logMutex);
    g_log.clear();
}

// Matches the whole text, trailing blanks and spelling included, so the expected strings have to
// follow the client's lines letter for letter.
bool Logged(int level, const QString &text)
{
    for (const LogEntry &entry : Log()) {
        if (entry.level == level && entry.text == text)
            return true;
    }
    return false;
}

bool LoggedStartingWith(int level, const QString &prefix)
{
    for (const LogEntry &entry : Log()) {
        if (entry.level == level && entry.text.startsWith(prefix))
            return true;
    }
    return false;
}

// Looks at every level, which suits checks that a text is absent, such as a token that must not
// reach the log.
bool AnyLogContains(const QString &part)
{
    for (const LogEntry &entry : Log()) {
        if (entry.text.contains(part))
            return true;
    }
    return false;
}

// Builds a version service answer. The blank in the address and the quotes, semicolon and $(...)
// in the description would be split or altered if the updater were started through a shell. An
// omitted leastVersion is still sent, as empty text.
QByteArray VersionReply(const QString &version, const QString &leastVersion = QString(), int code = 0)
{
    // The size, address and description reappear in ExpectedUpdaterArguments; change both places
    // together.
    const QJsonObject data { { "version", version }, { "filesize", "73400320" },
        { "url", "https://download.example.invalid/client/Setup 2.zip" }, { "leastVersion", leastVersion },
        { "desc", QString::fromUtf8("修复 \"播放\"; $(echo no shell) & more") } };
    return QJsonDocument(QJsonObject { { "code", code }, { "data", data } }).toJson(QJsonDocument::Compact);
}

// The lifetime is in seconds: with the default timing, 7200 here leads to a timer interval of
// 7200000 ms.
QByteArray TokenReply(const QString &token, int expire)
{
    return QJsonDocument(
        QJsonObject { { "code", 0 }, { "data", QJsonObject { { "token", token }, { "expire", expire } } } })
        .toJson(QJsonDocument::Compact);
}

// The token refresh; its requests are children of its access manager.
ZylTokenRefresh *TokenRefresh(Brisvane &w) { return w.findChild<ZylTokenRefresh *>(); }

// The token request under way, or null.
QNetworkReply *TokenRequest(Brisvane &w)
{
    // A finished reply can remain a child until it is deleted, so only a running one counts as the
    // request under way.
    for (QNetworkReply *reply : TokenRefresh(w)->findChildren<QNetworkReply *>()) {
        if (reply->isRunning())
            return reply;
    }
    return nullptr;
}

// Looked up by object name, because the window may own other timers. The result is null when no
// child has that name.
QTimer *TokenTimer(Brisvane &w) { return w.findChild<QTimer *>(QStringLiteral("ZylTokenTimer")); }

// Sends the version query and returns once the window has handled and let go of the reply.
bool QueryAndWait(Brisvane &w, const QString &url)
{
    // The version check's queries are children of its access manager.
    auto *check = w.findChild<ClientVersionCheck *>();
    if (!check)
        return false;
    // Remember the replies that already exist, so that one left from an earlier query is not taken
    // for the new one.
    const QList<QNetworkReply *> before = check->findChildren<QNetworkReply *>();
    // An empty address makes the window use VersionUrl from its configuration.
    w.queryClient(url);
    QNetworkReply *reply = nullptr;
    for (QNetworkReply *candidate : check->findChildren<QNetworkReply *>()) {
        if (!before.contains(candidate))
            reply = candidate;
    }
    // No new reply means that the call sent nothing, which counts as a failure instead of waiting
    // for the full limit.
    if (!reply)
        return false;
    // Waits for destruction rather than for finished: by then the window's handler has run, so its
    // log lines and its decision about the updater can be checked at once. The spy is created
    // before control returns to the event loop, so the signal cannot be missed.
    QSignalSpy gone(reply, &QObject::destroyed);
    return gone.wait(kWaitMs);
}

} // namespace

// Most tests share one lazily built window, because cleanup() puts back the state they change. Qt
// Test runs the slots in the order of their declaration, and the last two replace the window since
// they depend on what happens first in its life.
class TestBrisvaneVersion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void compareVersions_data();
    void compareVersions();
    void updaterIsBesideTheClient();
    void versionQueryIsAPlainGetOfTheConfiguredUrl();
    void versionReply_data();
    void versionReply();
    void versionQueryOverVerifiedTls();

    void tokenRequestCarriesOnlyThePlatformHeaders();
    void tokenReply_data();
    void tokenReply();
    void tokenRefreshCycleRuns();
    void hungTokenRequestIsRetriedAfterTheFallback();
    void logoutStopsTheRefresh();
    void platformTokenStaysWithThePlatformOrigin();

    // These build windows of their own: they need one in its first state.
    void versionTimeoutShowsTheNoticeOnce();
    void updaterWaitsForTheMediaLibrary();

private:
    // Builds the window on first use and returns the same one afterwards. The reference is invalid
    // after DropWindow(), so a test that wants a new window drops the old one before it calls
    // this.
    Brisvane &Window();
    void DropWindow() { m_window.reset(); }
    void LogIn(Brisvane &w);
    bool UpdaterStarted() const { return QFile::exists(m_folder->filePath(kUpdaterRecord)); }
    // Text that does not parse gives an empty object, so a bad record shows up as a failed
    // comparison of the arguments.
    QJsonObject UpdaterCall() const { return QJsonDocument::fromJson(m_folder->readFile(kUpdaterRecord)).object(); }
    QStringList ExpectedUpdaterArguments(const QString &major) const;

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<LoopbackHttpServer> m_versionServer; // plain http
    std::unique_ptr<LoopbackHttpServer> m_platform; // https, its authority trusted
    // Declared last so that it is destroyed first, while the servers, the page and the folder
    // still exist.
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneVersion::initTestCase()
{
    // The servers and the page have to exist before the configuration is written, because their
    // addresses go into it. The configuration has to be in place before the first window is built.
    m_folder.reset(new TempProgramFolder);
    m_page.reset(new ScriptedWebPage);
    m_versionServer.reset(new LoopbackHttpServer(LoopbackHttpServer::Http));
    m_platform.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
    // Adds trust for the whole process, so the client accepts this server through its ordinary
    // certificate check. A second https server that does not ask for this stays untrusted.
    m_platform->trustInDefaultConfiguration();

    const QByteArray page = m_page->url().toString().toUtf8();
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + page + "\nWebDlgUrl=" + page + "\nAlarmUrl=" + page + "\nVersionUrl="
            + m_versionServer->url(kVersionPath).toUtf8() + "\nPlatformUrl=" + m_platform->url(QString()).toUtf8()
            + "\n[Type]\nLanguage=en\nProgram=NimbrelVersionTest\n");
    m_folder->writeFile("ClientInfo.ini", QByteArray("[CLIENTINFO]\nVersion=") + kLocalVersion + "\n");
    QCoreApplication::setOrganizationName("NimbrelVersionTest");
    QCoreApplication::setApplicationName("NimbrelVersionTest");
    // Stops here if the two singletons did not take up the files just written; otherwise later
    // tests would fail for reasons that are hard to trace.
    QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), m_platform->url(QString()));
    QCOMPARE(ClientInfo::Instance()->GetVersion(), QString(kLocalVersion));
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);

    // Uses only globals, so the callback does not depend on the test object. It is removed again
    // in cleanupTestCase().
    vbl::sim::SetLogCapture([](const vbl::sim::LogLine &line) {
        QMutexLocker lock(&g_logMutex);
        g_log.append({ line.level, QString::fromStdString(line.text) });
    });
}

void TestBrisvaneVersion::init()
{
    // Qt Test calls this before every data row as well, so a line, a record or a notice from one
    // row cannot satisfy the next.
    ClearLog();
    QFile::remove(m_folder->filePath(kUpdaterRecord));
    VogGUI::sim::ClearNotifications();
}

void TestBrisvaneVersion::cleanup()
{
    // Runs after a failed test too. Without it, a failure in updaterWaitsForTheMediaLibrary could
    // leave the library setup held.
    Fluxar::sim::HoldInitApi(false);
    if (m_window) {
        // Stop the timer and the request first, so that no refresh from this test fires during the
        // next one.
        m_window->StopZylTokenRefresh();
        A::m_bLoggedIn(*m_window) = false;
    }
    // Some tests shorten the timing. Left at 1 ms per second of lifetime, a 7200 second token
    // would set 7200 ms instead of the 7200000 ms that tokenReply expects.
    if (m_window)
        A::Timing(*m_window) = Brisvane::NetworkTiming();
    // Tests compare absolute request counts and read the first request, so each has to start from
    // an empty list.
    m_platform->clearRequests();
    m_versionServer->clearRequests();
}

void TestBrisvaneVersion::cleanupTestCase()
{
    // The window goes first, so that whatever it logs on its way out still finds the capture in
    // place.
    DropWindow();
    vbl::sim::SetLogCapture({});
}

Brisvane &TestBrisvaneVersion::Window()
{
    if (!m_window)
        m_window.reset(new Brisvane);
    return *m_window;
}

// A logged-in user whose modules hold the consumer-cloud token "OLD".
void TestBrisvaneVersion::LogIn(Brisvane &w)
{
    // Sets the logged-in state directly instead of going through a login. The refresh asks for
    // this flag before it sends a request and again when a reply comes in.
    A::m_bLoggedIn(w) = true;
    A::m_strToken(w) = QStringLiteral("platform-token-1");
    A::m_strZylToken(w) = QStringLiteral("OLD");
    LoginSession::Instance()->SetZylToken(QStringLiteral("OLD"));
    // The window is reused, so the modules are created only if an earlier test has not done so
    // already.
    if (!A::m_pRealVideoManager(w))
        w.CreateRealVideoManager();
    if (!A::m_pCarDetailDlg(w))
        w.CreateCarDetailDlg();
    // Hand the old token to both modules as well. A test can then tell "kept the token" from
    // "never had one" in every place that holds it.
    A::m_pRealVideoManager(w)->SetTitleStrings(A::m_strToken(w), QStringLiteral("OLD"));
    A::m_pCarDetailDlg(w)->SetUserToken(A::m_strToken(w), QStringLiteral("OLD"));
}

QStringList TestBrisvaneVersion::ExpectedUpdaterArguments(const QString &major) const
{
    // Seven arguments in fixed order: address, size, major flag, local version, description,
    // process id and an empty last one. The empty one has to arrive too, so it must not be dropped
    // from the list.
    return { QStringLiteral("https://download.example.invalid/client/Setup 2.zip"), QStringLiteral("73400320"), major,
        QString(kLocalVersion), QString::fromUtf8("修复 \"播放\"; $(echo no shell) & more"),
        QString::number(QCoreApplication::applicationPid()), QString() };
}

// ---- versions ----

void TestBrisvaneVersion::compareVersions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The expected sign for first against second: -1 when first is older, 0 for the same build, 1
    // when first is newer.
    QTest::addColumn<int>("order");

    QTest::newRow("same text") << "V1.000.0000100.12.R"
                               << "V1.000.0000100.12.R" << 0;
    // Compared as text, "5" would come after "12"; as numbers, 5 is below 12.
    QTest::newRow("fourth part 5 before 12") << "V1.000.0000100.5.R"
                                             << "V1.000.0000100.12.R" << -1;
    // Joined as text ("100" + "005") this older build would rank above 100.12.
    QTest::newRow("fourth part 05 before 12") << "V1.000.0000100.05.R"
                                              << "V1.000.0000100.12.R" << -1;
    // A leading zero must not select octal, where 09 is not a number at all.
    QTest::newRow("fourth part 09 before 10") << "V1.000.0000100.09.R"
                                              << "V1.000.0000100.10.R" << -1;
    QTest::newRow("leading zeros are the same build") << "V1.000.0000012.3.R"
                                                      << "V1.000.12.03.R" << 0;
    // 101 against 100 settles it, and the 0 against 99 in the fourth part is not looked at.
    QTest::newRow("third part decides first") << "V1.000.0000101.0.R"
                                              << "V1.000.0000100.99.R" << 1;
    // Joined, both read 100100.
    QTest::newRow("fourth part above 99") << "V1.000.0000100.100.R"
                                          << "V1.000.0001001.0.R" << -1;
    QTest::newRow("branding default is build 0.0") << "V1.001.0000000.0.R"
                                                   << "V1.000.0000012.3.R" << -1;
    QTest::newRow("first two parts do not count") << "V2.000.0000100.5.R"
                                                  << "V1.000.0000100.5.R" << 0;
    // 99999999999 is above 4294967295, the largest unsigned 32-bit value, but fits in 64 bits.
    QTest::newRow("beyond 32 bits still orders") << "V1.000.99999999999.0.R"
                                                 << "V1.000.0000100.0.R" << 1;
    // A version needs exactly five parts. With four, the 100 and the 5 are ignored and the build
    // counts as 0.0.
    QTest::newRow("four parts is build 0.0") << "V1.000.100.5"
                                             << "V1.000.0000000.0.R" << 0;
    // A malformed version still takes its place in the order: 0.0 is below 0.1.
    QTest::newRow("four parts is older than 0.1") << "V1.000.100.5"
                                                  << "V1.000.0000000.1.R" << -1;
    QTest::newRow("six parts is build 0.0") << "V1.000.0000100.5.R.x"
                                            << "V1.000.0000000.0.R" << 0;
    QTest::newRow("empty text is build 0.0") << ""
                                             << "V1.000.0000000.0.R" << 0;
    QTest::newRow("empty part is build 0.0") << "V1.000..5.R"
                                             << "V1.000.0000000.0.R" << 0;
    QTest::newRow("letters are build 0.0") << "V1.000.abc.5.R"
                                           << "V1.000.0000000.0.R" << 0;
    // Qt's number conversion would accept a sign, so this row and the next hold the rule that a
    // part consists of digits only.
    QTest::newRow("negative is build 0.0") << "V1.000.-100.5.R"
                                           << "V1.000.0000000.0.R" << 0;
    QTest::newRow("signed is build 0.0") << "V1.000.+100.5.R"
                                         << "V1.000.0000000.0.R" << 0;
    // A part that overflows 64 bits makes the build 0.0; it is neither wrapped nor cut to the
    // largest value.
    QTest::newRow("beyond 64 bits is build 0.0") << "V1.000.99999999999999999999999.0.R"
                                                 << "V1.000.0.0.R" << 0;
}

void TestBrisvaneVersion::compareVersions()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, order);
    QCOMPARE(Brisvane::CompareVersions(first, second), order);
    // Swapping the operands has to flip the sign, so each row also covers the opposite direction,
    // and 0 stays 0.
    QCOMPARE(Brisvane::CompareVersions(second, first), -order);
}

void TestBrisvaneVersion::updaterIsBesideTheClient()
{
    const QString path = Brisvane::UpdaterProgramPath();
    QCOMPARE(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("update"));
    QVERIFY2(QFileInfo(path).isExecutable(), qPrintable(path));
}

void TestBrisvaneVersion::versionQueryIsAPlainGetOfTheConfiguredUrl()
{
    Brisvane &w = Window();
    m_versionServer->route(kVersionPath, { 200, VersionReply(kLocalVersion) });
    // The reply names the local version, so this query runs to its end without starting an
    // updater.
    QVERIFY(QueryAndWait(w, QString()));

    QCOMPARE(m_versionServer->requestCount(), 1);
    const LoopbackHttpServer::Request request = m_versionServer->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    // Used exactly as configured: the doubled slash and the deployment code after "@" stay.
    QCOMPARE(request.path, QByteArray(kVersionPath));
    QVERIFY(request.query.isEmpty());
    QVERIFY(request.body.isEmpty());
    // The version query goes out without credentials or signature headers.
    for (const char *header :
        { "Authorization", "Content-Signature", "Content-MD5", "nonce", "timestamp", "timeOffset" })
        QVERIFY2(!request.hasHeader(header), header);
    QVERIFY(Logged(4, "local version update to Host,don't need to update "));
}

void TestBrisvaneVersion::versionReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("level"); // of the line the reply leaves, 0 for none
    QTest::addColumn<QString>("line"); // its text, or its beginning when it ends in "["
    QTest::addColumn<QString>("major"); // the third argument of the updater, empty when none starts

    // The blank at the end is part of the logged text and needed for the exact match.
    const QString noUpdate = QStringLiteral("local version update to Host,don't need to update ");
    const QString opened = QStringLiteral("open update application!");

    // 101.0 is newer than the local 100.12. Without a least version the update is optional, so the
    // third argument is "false".
    QTest::newRow("newer build, no least version")
        << 200 << VersionReply("V1.000.0000101.0.R") << 4 << opened << "false";
    // The local 100.12 is below the least version 200.0, which makes the update a major one.
    QTest::newRow("least version above the local one")
        << 200 << VersionReply("V1.000.0000101.0.R", "V1.000.0000200.0.R") << 4 << opened << "true";
    // Only a least version strictly above the local one counts; at equality the argument stays
    // "false".
    QTest::newRow("least version equal to the local one")
        << 200 << VersionReply("V1.000.0000101.0.R", kLocalVersion) << 4 << opened << "false";
    // The member "code" has to be present, but its value is not judged: 100.13 is above 100.12, so
    // the updater starts.
    QTest::newRow("code 500 is read like any other")
        << 200 << VersionReply("V1.000.0000100.13.R", "", 500) << 4 << opened << "false";
    QTest::newRow("same build") << 200 << VersionReply(kLocalVersion) << 4 << noUpdate << "";
    QTest::newRow("older build") << 200 << VersionReply("V1.000.0000100.5.R") << 4 << noUpdate << "";
    QTest::newRow("older build that joined digits rank newer")
        << 200 << VersionReply("V1.000.0000100.05.R") << 4 << noUpdate << "";
    // Four parts count as build 0.0, which is older than 100.12, so a malformed version never
    // starts the updater.
    QTest::newRow("four parts") << 200 << VersionReply("V1.000.100.5") << 4 << noUpdate << "";
    // 101.0 would be the newer build, but the version begins with V2 while the client is V1. Such
    // a reply is passed over without a log line. CompareVersions ignores the first parts, so this
    // check has to be made apart from it.
    QTest::newRow("another client line") << 200 << VersionReply("V2.000.0000101.0.R") << 0 << ""
                                         << "";
    // "data" and "code" are both required; this row and the next each leave one out.
    QTest::newRow("no data") << 200 << QByteArray(R"({"code":0})") << 6
                             << R"(version info Json context error[{"code":0}])"
                             << "";
    QTest::newRow("no code") << 200 << QByteArray(R"({"data":{}})") << 6
                             << R"(version info Json context error[{"data":{}}])"
                             << "";
    QTest::newRow("an array") << 200 << QByteArray("[1]") << 6 << "version info Json format error[[1]]"
                              << "";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << 6 << "version info Json error["
                              << "";
    // The body offers a newer build, yet an http error status keeps it from being used. The token
    // request differs here and does read the body of a failed reply.
    QTest::newRow("server error") << 503 << VersionReply("V1.000.0000101.0.R") << 4 << "Get VerHttpError,error_type: "
                                  << "";
}

void TestBrisvaneVersion::versionReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, level);
    QFETCH(QString, line);
    QFETCH(QString, major);

    Brisvane &w = Window();
    m_versionServer->route("/version", { status, body });
    QVERIFY(QueryAndWait(w, m_versionServer->url("/version")));

    if (level == 0) {
        // Silence is the expected result, so the beginnings of all the lines a reply can leave are
        // ruled out, with "vsersion" spelled as the client logs it.
        for (const char *text : { "local version update", "open update", "version info", "vsersion" })
            QVERIFY2(!AnyLogContains(text), text);
    } else if (line.endsWith(QLatin1Char('[')) || line.endsWith(QLatin1String(": "))) {
        // Only the fixed beginning is compared, because the rest of such a line depends on the
        // error.
        QVERIFY(LoggedStartingWith(level, line));
    } else {
        QVERIFY(Logged(level, line));
    }

    if (major.isEmpty()) {
        QVERIFY(!Logged(4, "open update application!"));
        QVERIFY(!UpdaterStarted());
        return;
    }
    // Two separate lines: this one is logged when the reply is accepted, "open update
    // application!" only when the updater is really launched.
    QVERIFY(Logged(4, "start to open update appliaction"));
    QCOMPARE(Logged(4, "least version update to local, need to update"), major == "true");
    // The updater is a process of its own and writes its record some time after the launch, so the
    // file has to be waited for.
    QTRY_VERIFY_WITH_TIMEOUT(UpdaterStarted(), kWaitMs);
    const QJsonObject call = UpdaterCall();
    QCOMPARE(call.value("arguments").toVariant().toStringList(), ExpectedUpdaterArguments(major));
    // No working folder is set: the updater runs in the client's.
    QCOMPARE(QFileInfo(call.value("workingFolder").toString()).canonicalFilePath(),
        QFileInfo(QDir::currentPath()).canonicalFilePath());
}

void TestBrisvaneVersion::versionQueryOverVerifiedTls()
{
    Brisvane &w = Window();
    m_platform->route("/client/version", { 200, VersionReply("V1.000.0000101.0.R") });
    // The scheme is told apart without regard to letter case.
    QString url = m_platform->url("/client/version");
    // Replaces the five letters of "https" and leaves the rest of the address alone.
    url.replace(0, 5, QStringLiteral("HTTPS"));
    QVERIFY(QueryAndWait(w, url));
    QCOMPARE(m_platform->requests().last().path, QByteArray("/client/version"));
    QTRY_VERIFY_WITH_TIMEOUT(UpdaterStarted(), kWaitMs);
    QCOMPARE(UpdaterCall().value("arguments").toArray().size(), 7);

    // A server whose certificate nobody vouches for is not talked to.
    QFile::remove(m_folder->filePath(kUpdaterRecord));
    // Clear the lines and the record of the first half, since the checks below are about their
    // absence.
    ClearLog();
    LoopbackHttpServer stranger(LoopbackHttpServer::Https);
    // The route offers a newer build, so a client that did talk to this server would start the
    // updater and fail the test.
    stranger.route("/client/version", { 200, VersionReply("V1.000.0000101.0.R") });
    QVERIFY(QueryAndWait(w, stranger.url("/client/version")));
    // The TLS handshake fails before any http is sent, so the server counts no request.
    QCOMPARE(stranger.requestCount(), 0);
    QVERIFY(LoggedStartingWith(4, "Get VerHttpError,error_type: "));
    QVERIFY(!Logged(4, "start to open update appliaction"));
    QVERIFY(!UpdaterStarted());
}

// ---- consumer-cloud token ----

void TestBrisvaneVersion::tokenRequestCarriesOnlyThePlatformHeaders()
{
    Brisvane &w = Window();
    LogIn(w);
    m_platform->route(kTokenPath, { 200, TokenReply("zyl-fresh", 7200) });
    w.GetZylToken();
    QVERIFY(m_platform->waitForRequests(1));

    const LoopbackHttpServer::Request request = m_platform->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray(kTokenPath));
    QVERIFY(request.query.isEmpty());
    QVERIFY(request.body.isEmpty());
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
    QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer platform-token-1"));
    for (const char *header : { "Content-Signature", "Content-MD5", "nonce", "timestamp", "timeOffset" })
        QVERIFY2(!request.hasHeader(header), header);
    // The request has reached the server at this point, but the reply is handled later in the
    // event loop.
    QTRY_COMPARE_WITH_TIMEOUT(A::m_strZylToken(w), QStringLiteral("zyl-fresh"), kWaitMs);
}

void TestBrisvaneVersion::tokenReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("token"); // held by the modules afterwards
    QTest::addColumn<int>("intervalMs"); // of the next request
    QTest::addColumn<QString>("failure"); // beginning of the level-6 line, empty for none

    // Ten minutes in milliseconds, the wait whenever a reply gives no usable lifetime or no usable
    // token.
    const int fallback = 600000;
    QTest::newRow("token and lifetime") << 200 << TokenReply("zyl-new", 7200) << "zyl-new" << 7200000 << "";
    // The status is not considered as long as the body holds a token.
    QTest::newRow("server error with a token") << 500 << TokenReply("zyl-new", 7200) << "zyl-new" << 7200000 << "";
    QTest::newRow("negative lifetime") << 200 << TokenReply("zyl-new", -5) << "zyl-new" << fallback << "";
    QTest::newRow("zero lifetime waits the fallback") << 200 << TokenReply("zyl-new", 0) << "zyl-new" << fallback << "";
    QTest::newRow("no lifetime waits the fallback")
        << 200 << QByteArray(R"({"data":{"token":"zyl-new"}})") << "zyl-new" << fallback << "";
    // The lifetime has to be a JSON number; "7200" as text counts as missing.
    QTest::newRow("lifetime as text") << 200 << QByteArray(R"({"data":{"token":"zyl-new","expire":"7200"}})")
                                      << "zyl-new" << fallback << "";
    // 2147483 seconds times 1000 is 2147483000, just below 2147483647, the largest interval a
    // QTimer takes.
    QTest::newRow("longest lifetime a timer takes")
        << 200 << TokenReply("zyl-new", 2147483) << "zyl-new" << 2147483000 << "";
    // 3000000 seconds would be 3000000000 ms, beyond the range of int, so the interval is capped
    // at 2147483647 rather than wrapping to a negative value.
    QTest::newRow("lifetime beyond a timer") << 200 << TokenReply("zyl-new", 3000000) << "zyl-new" << 2147483647 << "";
    QTest::newRow("lifetime beyond 32 bits")
        << 200 << QByteArray(R"({"data":{"token":"zyl-new","expire":1e15}})") << "zyl-new" << 2147483647 << "";
    QTest::newRow("empty data") << 200 << QByteArray(R"({"code":0,"data":{}})") << "OLD" << fallback << "";
    QTest::newRow("no data") << 200 << QByteArray(R"({"code":0})") << "OLD" << fallback << "";
    QTest::newRow("data not an object") << 200 << QByteArray(R"({"data":"zyl-new"})") << "OLD" << fallback << "";
    // The lifetime is ignored without a token to go with it: the next request follows after 600000
    // ms, not after 7200000 ms.
    QTest::newRow("no token keeps the token")
        << 200 << QByteArray(R"({"data":{"expire":7200}})") << "OLD" << fallback << "";
    QTest::newRow("empty token keeps the token") << 200 << TokenReply("", 7200) << "OLD" << fallback << "";
    QTest::newRow("token not text") << 200 << QByteArray(R"({"data":{"token":5,"expire":7200}})") << "OLD" << fallback
                                    << "";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << "OLD" << fallback << "Json error[";
    QTest::newRow("empty body of a failed reply") << 502 << QByteArray() << "OLD" << fallback << "Json error[";
    QTest::newRow("an array") << 200 << QByteArray("[1,2]") << "OLD" << fallback << "Json format error[[1,2]]";
}

void TestBrisvaneVersion::tokenReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, token);
    QFETCH(int, intervalMs);
    QFETCH(QString, failure);

    Brisvane &w = Window();
    LogIn(w);
    m_platform->route(kTokenPath, { status, body });
    w.GetZylToken();
    // The reply arrives through the event loop, so a spy created after the call still sees the
    // signal. The wait returns once the signal has been delivered, when the window's handler has
    // run too.
    QSignalSpy handled(TokenRequest(w), &QNetworkReply::finished);
    QVERIFY(handled.wait(kWaitMs));

    // Four places hold the token: the window, the login session, the video manager and the car
    // dialog. They have to agree after every reply, whether the token changed or not.
    QCOMPARE(A::m_strZylToken(w), token);
    QCOMPARE(LoginSession::Instance()->GetZylToken(), token);
    QCOMPARE(A::m_pRealVideoManager(w)->GetZylToken(), token);
    QCOMPARE(A::m_pCarDetailDlg(w)->GetZylToken(), token);
    // The platform token travels with it unchanged.
    QCOMPARE(A::m_pRealVideoManager(w)->GetToken(), QStringLiteral("platform-token-1"));
    QCOMPARE(A::m_pCarDetailDlg(w)->GetToken(), QStringLiteral("platform-token-1"));

    QTimer *timer = TokenTimer(w);
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    // Checked for failed replies too, since the refresh has to go on after them.
    QCOMPARE(timer->interval(), intervalMs);

    if (failure.isEmpty())
        QVERIFY(!LoggedStartingWith(6, "Json"));
    else
        QVERIFY(LoggedStartingWith(6, failure));
    // Neither token may appear in the log, not even as part of a reply that could not be used,
    // such as the row whose "data" is the bare token text.
    QVERIFY(!AnyLogContains("zyl-new"));
    QVERIFY(!AnyLogContains("platform-token-1"));
}

void TestBrisvaneVersion::tokenRefreshCycleRuns()
{
    // The timeout of the version query in ms, the ms counted per second of token lifetime, and the
    // fallback wait in ms. With 1 in the middle, a token of 50 seconds is renewed after 50 ms.
    A::Timing(Window()) = { 10000, 1, 600 };
    // Atomic because the handler may be called on a thread other than the test's.
    std::atomic<int> served { 0 };
    m_platform->route(kTokenPath, [&served](const LoopbackHttpServer::Request &) {
        const int n = ++served;
        return LoopbackHttpServer::Reply(200, TokenReply(QStringLiteral("cycle-%1").arg(n), 50));
    });
    Brisvane &w = Window();
    LogIn(w);
    w.GetZylToken();

    // Each reply sets the timer, the timer sends the next request.
    QVERIFY(m_platform->waitForRequests(3, kWaitMs));
    // The refresh goes on while this is checked, so no exact number can be expected. Any token
    // after "cycle-1" shows that a later reply replaced the first.
    QTRY_VERIFY_WITH_TIMEOUT(A::m_strZylToken(w).startsWith("cycle-") && A::m_strZylToken(w) != "cycle-1", kWaitMs);
    QCOMPARE(LoginSession::Instance()->GetZylToken().left(6), QStringLiteral("cycle-"));
    w.StopZylTokenRefresh();
    QVERIFY(!TokenTimer(w)->isActive());
}

void TestBrisvaneVersion::hungTokenRequestIsRetriedAfterTheFallback()
{
    // The fallback is cut to 300 ms so that the retry comes well within the wait limit.
    A::Timing(Window()) = { 10000, 1, 300 };
    std::atomic<int> served { 0 };
    m_platform->route(kTokenPath, [&served](const LoopbackHttpServer::Request &) {
        LoopbackHttpServer::Reply reply(200, TokenReply(QStringLiteral("after-hang"), 3600));
        if (++served == 1)
            reply.delayMs = 600000; // never answers within the test
        return reply;
    });
    Brisvane &w = Window();
    LogIn(w);
    w.GetZylToken();
    // The fallback wait runs while the request is under way.
    QVERIFY(TokenTimer(w));
    QVERIFY(TokenTimer(w)->isActive());
    QCOMPARE(TokenTimer(w)->interval(), 300);

    // The second request can only come from the fallback timer, since the first one is never
    // answered.
    QVERIFY(m_platform->waitForRequests(2, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(A::m_strZylToken(w), QStringLiteral("after-hang"), kWaitMs);
    // 3600 seconds at 1 ms each: the interval now comes from the second reply and no longer from
    // the fallback of 300.
    QCOMPARE(TokenTimer(w)->interval(), 3600);
    // The hung request was given up for the new one.
    for (QNetworkReply *reply : TokenRefresh(w)->findChildren<QNetworkReply *>())
        QVERIFY(!reply->isRunning() || reply->request().url().path() != kTokenPath);
}

void TestBrisvaneVersion::logoutStopsTheRefresh()
{
    Brisvane &w = Window();
    LogIn(w);
    // The answers wait until the user has gone.
    LoopbackHttpServer::Reply late(200, TokenReply(QStringLiteral("late"), 7200));
    // The reply is held back until the gate opens. The gate is shared, so opening it through this
    // variable also releases the reply registered with the server.
    late.gate = std::make_shared<LoopbackHttpServer::Gate>();
    m_platform->route(kTokenPath, late);

    // Logout while the request is under way: the refresh stops and its reply is dropped.
    w.GetZylToken();
    // Make sure that the request has reached the server, so that the stop meets one that is really
    // under way.
    QVERIFY(m_platform->waitForRequests(1, kWaitMs));
    // The spy has to exist before the stop, because cancelling the request may emit finished at
    // once.
    QSignalSpy finished(TokenRequest(w), &QNetworkReply::finished);
    w.StopZylTokenRefresh();
    A::m_bLoggedIn(w) = false;
    // The gate is still shut, so only the client's cancelling can have finished the request.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(A::m_strZylToken(w), QStringLiteral("OLD"));
    QCOMPARE(LoginSession::Instance()->GetZylToken(), QStringLiteral("OLD"));
    QVERIFY(!TokenTimer(w)->isActive());

    // A reply that arrives once nobody is logged in changes nothing and restarts nothing.
    LogIn(w);
    // Forget the first request, or the wait below would be satisfied by it.
    m_platform->clearRequests();
    w.GetZylToken();
    QVERIFY(m_platform->waitForRequests(1, kWaitMs));
    // Only the flag is cleared here and the refresh is not stopped. The request stays alive, and
    // the handler of its reply has to notice by itself that nobody is logged in.
    A::m_bLoggedIn(w) = false;
    QSignalSpy lateFinished(TokenRequest(w), &QNetworkReply::finished);
    late.gate->open();
    QVERIFY(lateFinished.wait(kWaitMs));
    QCOMPARE(A::m_strZylToken(w), QStringLiteral("OLD"));
    QCOMPARE(A::m_pRealVideoManager(w)->GetZylToken(), QStringLiteral("OLD"));
    // GetZylToken had started the fallback wait along with the request; the late reply has to end
    // that as well.
    QVERIFY(!TokenTimer(w)->isActive());

    // Neither the timer nor a direct call asks for a token without a user.
    w.OnZylTokenTimeOut();
    w.GetZylToken();
    QVERIFY(!TokenRequest(w));
    QVERIFY(!TokenTimer(w)->isActive());
}

void TestBrisvaneVersion::platformTokenStaysWithThePlatformOrigin()
{
    Brisvane &w = Window();
    LogIn(w);
    // Another origin as trustworthy as the platform itself: https with a trusted certificate.
    LoopbackHttpServer elsewhere(LoopbackHttpServer::Https);
    elsewhere.trustInDefaultConfiguration();
    // If the redirect were followed, this route would answer and "foreign" would become the token.
    elsewhere.route("/collect", { 200, TokenReply(QStringLiteral("foreign"), 7200) });

    // A redirect to another origin is not followed: the bearer token never reaches it.
    m_platform->route(kTokenPath, { 302, QByteArray(), { { "Location", elsewhere.url("/collect").toUtf8() } } });
    w.GetZylToken();
    // Held by pointer because a spy watches a single reply, and a second request follows below.
    std::unique_ptr<QSignalSpy> handled(new QSignalSpy(TokenRequest(w), &QNetworkReply::finished));
    QVERIFY(handled->wait(kWaitMs));
    QCOMPARE(elsewhere.requestCount(), 0);
    QCOMPARE(A::m_strZylToken(w), QStringLiteral("OLD"));
    QVERIFY(TokenTimer(w));
    // A refused redirect is treated like a failed reply: the old token stays and the fallback wait
    // applies.
    QCOMPARE(TokenTimer(w)->interval(), 600000);

    // Within the platform's origin a moved gateway is still reached, with the token.
    m_platform->clearRequests();
    m_platform->route(
        kTokenPath, { 307, QByteArray(), { { "Location", m_platform->url("/gateway/v2/token").toUtf8() } } });
    m_platform->route("/gateway/v2/token", { 200, TokenReply(QStringLiteral("moved"), 7200) });
    w.GetZylToken();
    handled.reset(new QSignalSpy(TokenRequest(w), &QNetworkReply::finished));
    QVERIFY(handled->wait(kWaitMs));
    QCOMPARE(A::m_strZylToken(w), QStringLiteral("moved"));
    // The redirect answer and the request to the new path make two, both part of the same reply
    // object on the client's side.
    QCOMPARE(m_platform->requestCount(), 2);
    QCOMPARE(m_platform->requests().at(1).path, QByteArray("/gateway/v2/token"));
    QCOMPARE(m_platform->requests().at(1).header("Authorization"), QByteArray("Bearer platform-token-1"));
}

// ---- windows of their own ----

void TestBrisvaneVersion::versionTimeoutShowsTheNoticeOnce()
{
    // The window remembers that it has shown the notice, so one that had a timeout earlier would
    // stay silent.
    DropWindow();
    Brisvane &w = Window();
    // The version query gives up after 400 ms, while the server would take 60000 ms to answer.
    A::Timing(w) = { 400, 1000, 600 };
    LoopbackHttpServer::Reply slow(200, VersionReply("V1.000.0000101.0.R"));
    slow.delayMs = 60000;
    m_versionServer->route("/slow", slow);

    QVERIFY(QueryAndWait(w, m_versionServer->url("/slow")));
    QVERIFY(LoggedStartingWith(4, "vsersion HttpError,error_type: "));
    // The whole list is compared, so a second notice would fail as surely as a missing one.
    const QList<QPair<QString, QString>> notice { { QStringLiteral("Get client version network timeout!"),
        QString() } };
    QCOMPARE(VogGUI::sim::Notifications(), notice);
    QVERIFY(!UpdaterStarted());

    // The notice is shown once in a run.
    QVERIFY(QueryAndWait(w, m_versionServer->url("/slow")));
    QCOMPARE(VogGUI::sim::Notifications(), notice);
    QVERIFY(!UpdaterStarted());
}

void TestBrisvaneVersion::updaterWaitsForTheMediaLibrary()
{
    DropWindow();
    // Set before the window is built, because the window starts the library setup itself and it
    // could otherwise be finished already.
    Fluxar::sim::HoldInitApi(true);
    Brisvane &w = Window();
    // Wait until the setup has really reached the hold, so that the reply below arrives while it
    // is pending.
    QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::InitApiWaiting(), kWaitMs);

    // The reply is handled while the library is still being set up, and the window goes on
    // serving its events; the updater waits.
    m_versionServer->route("/version", { 200, VersionReply("V1.000.0000101.0.R") });
    QVERIFY(QueryAndWait(w, m_versionServer->url("/version")));
    QVERIFY(Logged(4, "start to open update appliaction"));
    QVERIFY(!Logged(4, "open update application!"));
    QVERIFY(Fluxar::sim::InitApiWaiting());
    QVERIFY(!UpdaterStarted());

    // Releasing the setup has to be enough to start the updater; no second query is sent.
    Fluxar::sim::HoldInitApi(false);
    QTRY_VERIFY_WITH_TIMEOUT(UpdaterStarted(), kWaitMs);
    QVERIFY(Logged(4, "open update application!"));
    // The delay must not lose anything from the reply: the arguments are the same as for an
    // immediate start.
    QCOMPARE(UpdaterCall().value("arguments").toVariant().toStringList(), ExpectedUpdaterArguments("false"));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the definition.
QTEST_MAIN(TestBrisvaneVersion)
#include "test_brisvane_version.moc"
