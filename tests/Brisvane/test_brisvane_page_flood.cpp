// A page that logs in a loop, through the real main window, its page and the client's log folder:
// console messages of the page and of a frame of another origin, and bad page calls. The log
// grows by little, its first file (the session's start) stays, the client's memory stays where it
// was, and a call the page makes after the flood is answered at once.

#include "BrisvaneTestAccess.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "PeakMemory.h"

#include "Browser/CBrowser.h"
#include "Browser/LogPace.h"
#include "Browser/PageLog.h"
#include "ClientStartup.h"
#include "vbl/DPrintLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

constexpr int kFloodMs = 2000;
// Log files of 4 MiB, eight of them kept: a flood that writes 32 MiB pushes the first one out.
constexpr quint64 kLogFileBytes = quint64(4) << 20;
const char kStartMarker[] = "page flood test: the session's start";

// The page floods for the given time, in itself or in its frame, then asks the client for its
// address ("WebInited", answered by "GetMac") and notes when it asked and when the answer came.
const char kScript[] = R"(
window.answers.GetMac = function () { window.answeredAt = performance.now(); };
window.asked = function (sent) {
    window.floodSent = sent;
    window.askedAt = performance.now();
    window.rpc(JSON.stringify({ method: 'WebInited', id: 5, async: false, params: {} }));
};
window.addEventListener('message', function (event) { window.asked(event.data.sent); });
window.flood = function (kind, ms, size) {
    if (kind === 'frame') {
        document.getElementById('frame').contentWindow.postMessage({ ms: ms, size: size }, '*');
        return;
    }
    var pad = 'p'.repeat(size);
    var call = JSON.stringify({ method: 'NoSuchMethod', params: { pad: pad } });
    var start = performance.now();
    var n = 0;
    while (performance.now() - start < ms) {
        if (kind === 'console')
            console.log(pad + n);
        else
            window.server.RPCCall(call);
        ++n;
    }
    window.asked(n);
};
)";

// The frame logs errors, which the engine also copies to Qt's log.
const char kFrame[] = R"(<!DOCTYPE html><html><head><script>
window.addEventListener('message', function (event) {
    var pad = 'f'.repeat(event.data.size);
    var start = performance.now();
    var n = 0;
    while (performance.now() - start < event.data.ms) {
        console.error(pad + n);
        ++n;
    }
    parent.postMessage({ sent: n }, '*');
});
</script></head><body>frame</body></html>
)";

struct LogFolder
{
    qint64 bytes = 0;
    QStringList files;
    QList<QByteArray> lines;
};

LogFolder ReadLog(const QString &path)
{
    LogFolder folder;
    folder.files = QDir(path).entryList(QDir::Files, QDir::Name);
    for (const QString &name : folder.files) {
        QFile file(QDir(path).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray all = file.readAll();
        folder.bytes += all.size();
        folder.lines += all.split('\n');
    }
    return folder;
}

// The lines that 'text' matches, and the sum of the counts in the lines that 'count' matches (its
// first capture).
struct Tally
{
    QList<QByteArray> lines;
    qint64 leftOut = 0;
};

Tally Count(const QList<QByteArray> &lines, const QRegularExpression &text, const QRegularExpression &count)
{
    Tally tally;
    for (const QByteArray &line : lines) {
        const QString shown = QString::fromUtf8(line);
        const QRegularExpressionMatch match = count.match(shown);
        if (match.hasMatch())
            tally.leftOut += match.captured(1).toLongLong();
        else if (text.match(shown).hasMatch())
            tally.lines << line;
    }
    return tally;
}

} // namespace

class TestBrisvanePageFlood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void floodStaysOutOfLogAndMemory_data();
    void floodStaysOutOfLogAndMemory();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_frameServer;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    QString m_firstFile;
};

void TestBrisvanePageFlood::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_frameServer.reset(new LoopbackHttpServer);
    m_frameServer->route("/frame.html", { 200, kFrame, { { "Content-Type", "text/html" } } });
    m_page.reset(new ScriptedWebPage(kScript,
        QStringLiteral("<iframe id=\"frame\" onload=\"window.frameLoaded = true\" src=\"%1\"></iframe>")
            .arg(m_frameServer->url("/frame.html"))));
    pagewindow::WriteSettings(*m_folder, *m_page, std::string(), "NimbrelPageFloodTest");

    // The log as start-up opens it, Qt's own lines (the engine's copy of a page's errors) in it.
    ClientStartup::OpenLogFile(QTime::currentTime());
    ClientStartup::RouteQtMessagesToLog(true);
    vbl::DPrintLog::instance()->SetFileLimits(
        kLogFileBytes, ClientStartup::kLogFilesKept, ClientStartup::IsLogFileName);
    VBL_PROGRESS("%s", kStartMarker);
    const QStringList files = QDir(m_folder->filePath("log")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    m_firstFile = files.first();

    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    QVERIFY(m_frameServer->waitForRequests(1));
}

void TestBrisvanePageFlood::cleanupTestCase()
{
    m_window.reset();
    qInstallMessageHandler(nullptr);
    vbl::DPrintLog::instance()->SetFile("");
    vbl::DPrintLog::instance()->SetFileLimits(0, 0, {});
}

void TestBrisvanePageFlood::floodStaysOutOfLogAndMemory_data()
{
    QTest::addColumn<QString>("kind");
    // What the flood's lines match, the count lines of those left out (the count captured), and
    // the calls of the page's own among them (its call after the flood).
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QList<int>>("ownCalls");
    const QString console = QStringLiteral("LogLeftOut \\[JavaScript\\] (\\d+) console messages of pages left out");
    QTest::newRow("console of the page") << "console" << QStringList { "Console message\\[pppp" }
                                         << QStringList { console } << QList<int> { 0 };
    QTest::newRow("console errors of a frame of another origin")
        << "frame" << QStringList { "Console message\\[ffff" } << QStringList { console } << QList<int> { 0 };
    QTest::newRow("bad calls") << "calls"
                               << QStringList { "request\\[\\{\"method\":\"(NoSuchMethod|WebInited)\"",
                                      "Json context error\\[" }
                               << QStringList { "LogLeftOut (\\d+) page calls left out",
                                      "LogLeftOut (\\d+) refused page calls left out" }
                               << QList<int> { 1, 0 };
}

void TestBrisvanePageFlood::floodStaysOutOfLogAndMemory()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, counts);
    QFETCH(QList<int>, ownCalls);
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    QVERIFY(WaitForJavaScript(page, "window.frameLoaded === true"));
    const QString logFolder = m_folder->filePath("log");
    // The counts of an earlier flood are in.
    QTest::qWait(1500);
    const LogFolder before = ReadLog(logFolder);
    const qint64 memoryBefore = PeakMemory::ResidentBytes();
    QVERIFY(PeakMemory::Reset());

    // Longer than a logged text may be: each line that goes to the log is cut.
    const int size = PageLog::kMaxLoggedText + 2000;
    EvaluateJavaScript(page,
        QStringLiteral(
            "window.answeredAt = undefined; setTimeout(function () { window.flood('%1', %2, %3); }, 0); true")
            .arg(kind)
            .arg(kFloodMs)
            .arg(size));
    // An unbounded log keeps the client busy for many times the flood's length.
    QVERIFY2(WaitForJavaScript(page, "window.answeredAt !== undefined", 30 * kFloodMs),
        "no answer to the call after the flood");
    const qint64 grown = PeakMemory::Bytes() - memoryBefore;
    const double waited = EvaluateJavaScript(page, "window.answeredAt - window.askedAt").toDouble();
    const qint64 sent = EvaluateJavaScript(page, "window.floodSent").toLongLong();
    QVERIFY2(sent > 1000, qPrintable(QString::number(sent)));

    // The call after the flood waits for less than the flood lasted.
    QVERIFY2(waited < kFloodMs, qPrintable(QStringLiteral("answered after %1 ms").arg(waited)));
    QVERIFY2(grown < (qint64(64) << 20), qPrintable(QStringLiteral("grew by %1 MiB").arg(grown >> 20)));

    for (int i = 0; i < texts.size(); ++i) {
        const QRegularExpression text(texts.at(i));
        const QRegularExpression count(counts.at(i));
        const qint64 expected = sent + ownCalls.at(i);
        const Tally earlier = Count(before.lines, text, count);
        // Every message or call is in the log or in a count of those left out, once the counts are in.
        LogFolder after;
        QList<QByteArray> lines;
        qint64 leftOut = 0;
        QElapsedTimer counting;
        counting.start();
        do {
            QTest::qWait(200);
            after = ReadLog(logFolder);
            const Tally tally = Count(after.lines, text, count);
            lines = tally.lines.mid(earlier.lines.size());
            leftOut = tally.leftOut - earlier.leftOut;
        } while (lines.size() + leftOut < expected && counting.elapsed() < 10000);
        QCOMPARE(lines.size() + leftOut, expected);
        QVERIFY2(!lines.isEmpty() && lines.size() <= LogPace::kBurst + 10 * LogPace::kPerSecond,
            qPrintable(QString::number(lines.size())));
        // Each line of the flood shows the start of its text and the length of the whole.
        static const QRegularExpression length(QStringLiteral("\\.\\.\\. \\((\\d+) characters\\)"));
        for (const QByteArray &line : lines) {
            QVERIFY2(line.size() < PageLog::kMaxLoggedText + 500, line.left(200).constData());
            QVERIFY2(line.contains("WebInited") || length.match(QString::fromUtf8(line)).captured(1).toInt() > size,
                line.right(200).constData());
        }

        QVERIFY2(after.bytes - before.bytes < (qint64(2) << 20),
            qPrintable(QStringLiteral("the log grew by %1 KiB").arg((after.bytes - before.bytes) >> 10)));
        QVERIFY2(after.files.contains(m_firstFile), qPrintable(after.files.join(' ')));
    }
    QVERIFY(m_folder->readFile("log/" + m_firstFile).contains(kStartMarker));
}

QTEST_MAIN(TestBrisvanePageFlood)
#include "test_brisvane_page_flood.moc"
