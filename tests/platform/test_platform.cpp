#include "OwnXServer.h"
#include "TempProgramFolder.h"
#include "platform/DiskSpace.h"
#include "platform/HeldProgram.h"
#include "platform/MoveFile.h"
#include "platform/Platform.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// After Qt's headers: the X headers define names (None, Bool, ...) that Qt's use too.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A private X server of a known size, with no client yet, that resets whenever its last client
// leaves, as a desktop's server does.
bool StartServer(OwnXServer &server) { return server.Start({ "2560x1600", true }); }

// DISPLAY names the server until the guard goes, which ends the server.
auto ServerGuard(OwnXServer &server)
{
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", QByteArray::fromStdString(server.Name()));
    return qScopeGuard([&server, oldDisplay] {
        // Before the server goes: a connection to a server gone ends the process.
        platform::ReleaseMonitorQuery();
        oldDisplay.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", oldDisplay);
        server.Stop();
    });
}

void SetDesktopScale(Display *x, const char *dpi)
{
    const QByteArray resources = QByteArray("Xft.antialias:\t1\nXft.dpi:\t") + dpi + "\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(resources.constData()), resources.size());
    XSync(x, False);
}

QList<int> Sizes(const platform::MonitorSizes &sizes)
{
    return { sizes.physicalWidth, sizes.physicalHeight, sizes.logicalWidth, sizes.logicalHeight };
}

// What the volume under a move can do, as the calls below answer it; and how often they refused.
enum class Volume
{
    Ordinary,
    LinksOnly, // renames only by replacing (RENAME_NOREPLACE answers EINVAL), makes hard links
    Neither, // nor links (EPERM)
};
Volume g_volume = Volume::Ordinary;
int g_refusedRenames = 0;
int g_refusedLinks = 0;

// The volume's abilities for as long as the object lives.
class OnVolume
{
public:
    explicit OnVolume(Volume volume)
    {
        g_volume = volume;
        g_refusedRenames = g_refusedLinks = 0;
    }
    ~OnVolume() { g_volume = Volume::Ordinary; }
};

template <class Function> Function System(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// This program defines the two calls a move without replacing makes, and hands them to the
// system's own (the next definition the dynamic linker knows) unless the volume cannot do them.
extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    if (g_volume != Volume::Ordinary && (flags & RENAME_NOREPLACE)) {
        ++g_refusedRenames;
        errno = EINVAL;
        return -1;
    }
    static const auto system = System<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return system(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    if (g_volume == Volume::Neither) {
        ++g_refusedLinks;
        errno = EPERM;
        return -1;
    }
    static const auto system = System<int (*)(const char *, const char *)>("link");
    return system(from, to);
}

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void largeScreen_data()
    {
        QTest::addColumn<int>("physicalWidth");
        QTest::addColumn<int>("physicalHeight");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1920x1080 at 100%") << 1920 << 1080 << 1.0 << true;
        QTest::newRow("1920x1080 at 125%") << 1920 << 1080 << 1.25 << true;
        QTest::newRow("1920x1080 at 150%: height too small") << 1920 << 1080 << 1.5 << false;
        QTest::newRow("1280x800 at 100%") << 1280 << 800 << 1.0 << true;
        QTest::newRow("1366x768 at 100%") << 1366 << 768 << 1.0 << false;
        QTest::newRow("1279x1024 at 100%") << 1279 << 1024 << 1.0 << false;
        QTest::newRow("3840x2160 at 200%") << 3840 << 2160 << 2.0 << true;
    }
    void largeScreen()
    {
        QFETCH(int, physicalWidth);
        QFETCH(int, physicalHeight);
        QFETCH(double, scale);
        QFETCH(bool, expected);
        platform::MonitorSizes sizes;
        sizes.physicalWidth = physicalWidth;
        sizes.physicalHeight = physicalHeight;
        sizes.logicalWidth = int(physicalWidth / scale);
        sizes.logicalHeight = int(physicalHeight / scale);
        QCOMPARE(platform::IsLargeScreen(sizes), expected);
    }

    void largeScreenWithoutAnswer() { QVERIFY(!platform::IsLargeScreen(platform::MonitorSizes())); }

    // The query reads the real monitor and the desktop's scale, and gives no answer without a
    // server.
    void monitorOfTheXServer()
    {
        OwnXServer server;
        QVERIFY2(StartServer(server), server.Error().c_str());
        auto restore = ServerGuard(server);
        const QByteArray display = QByteArray::fromStdString(server.Name());

        // This connection stays open throughout: when the last client leaves, the server resets
        // (forgetting the setting below) and refuses connections for a moment.
        Display *x = XOpenDisplay(display.constData());
        for (QDeadlineTimer deadline(10000); !x && !deadline.hasExpired(); x = XOpenDisplay(display.constData()))
            QTest::qWait(50);
        QVERIFY(x);
        auto closeConnection = qScopeGuard([x] { XCloseDisplay(x); });

        platform::MonitorSizes sizes;
        QVERIFY(platform::QueryNearestMonitor(sizes));
        QCOMPARE(Sizes(sizes), QList<int>({ 2560, 1600, 2560, 1600 }));

        // The desktop asks for 200 %: the monitor lays windows out as 1280 x 800.
        SetDesktopScale(x, "192");
        QVERIFY(platform::QueryNearestMonitor(sizes));
        QCOMPARE(Sizes(sizes), QList<int>({ 2560, 1600, 1280, 800 }));
        QVERIFY(platform::IsLargeScreen(sizes));

        qunsetenv("DISPLAY");
        QVERIFY(!platform::QueryNearestMonitor(sizes));
    }

    // A server whose last client leaves resets (forgetting the desktop's settings) and drops or
    // never answers a connection made meanwhile. The program connects after its query, so the
    // query's connection stays until it is released: on a server with no other client the
    // program's own connection meets no reset.
    void monitorQueryKeepsTheServerUntilReleased()
    {
        OwnXServer server;
        QVERIFY2(StartServer(server), server.Error().c_str());
        auto restore = ServerGuard(server);
        const QByteArray display = QByteArray::fromStdString(server.Name());

        platform::MonitorSizes sizes;
        QVERIFY(platform::QueryNearestMonitor(sizes));
        QCOMPARE(Sizes(sizes), QList<int>({ 2560, 1600, 2560, 1600 }));
        // Another program comes, sets the desktop's scale and leaves; the query's connection is
        // still there, so the server keeps the setting, and a new query (a new connection) sees it.
        Display *other = XOpenDisplay(display.constData());
        QVERIFY(other);
        SetDesktopScale(other, "144");
        XCloseDisplay(other);
        QVERIFY(platform::QueryNearestMonitor(sizes));
        QCOMPARE(Sizes(sizes), QList<int>({ 2560, 1600, 1706, 1066 }));
    }

    // The volume's free bytes as Qt's own query reads them (within what other processes write
    // meanwhile), and its size; a folder still to be made is asked by its parent.
    void freeSpaceOfTheVolume()
    {
        TempProgramFolder folder;
        const QStorageInfo volume(folder.path());
        const qint64 slack = qint64(64) << 20;
        QVERIFY(qAbs(platform::VolumeFreeBytes(folder.path()) - volume.bytesFree()) < slack);
        QVERIFY(qAbs(platform::VolumeBytesAvailable(folder.path()) - volume.bytesAvailable()) < slack);
        QVERIFY(platform::VolumeFreeBytes(folder.path()) >= platform::VolumeBytesAvailable(folder.path()));
        QVERIFY(qAbs(platform::VolumeFreeBytes(folder.path() + "/Download/not/yet") - volume.bytesFree()) < slack);
        QCOMPARE(platform::VolumeFreeBytes(QString()), qint64(-1));
        QCOMPARE(platform::VolumeBytesAvailable(QString()), qint64(-1));
        QCOMPARE(platform::VolumeTotalBytes(folder.path() + "/Download/not/yet"), volume.bytesTotal());
        QCOMPARE(platform::VolumeTotalBytes(QString()), qint64(-1));
    }

    // A finished file takes its name in one step: with replace, what is there goes (a link, not
    // the file it points to); without, anything there stays, a link that points nowhere too, on a
    // volume that renames without replacing, on one that only links, and on one that does neither.
    void fileMoves_data()
    {
        QTest::addColumn<QString>("there"); // "", "file", "link", "dangling link", "folder"
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("volumeNumber");
        QTest::addColumn<int>("result");
        const int moved = int(platform::MoveResult::Moved);
        const int taken = int(platform::MoveResult::Taken);
        const int failed = int(platform::MoveResult::Failed);
        const struct
        {
            Volume volume;
            const char *name;
        } volumes[] = { { Volume::Ordinary, "" }, { Volume::LinksOnly, ", links only" },
            { Volume::Neither, ", neither renames without replacing nor links" } };
        for (const bool replace : { false, true }) {
            for (const auto &volume : volumes) {
                if (replace && volume.volume != Volume::Ordinary)
                    continue; // a move that replaces renames on every volume
                const char *how = replace ? "replacing" : "keeping";
                const int v = int(volume.volume);
                QTest::addRow("%s, nothing there%s", how, volume.name) << "" << replace << v << moved;
                QTest::addRow("%s, a file there%s", how, volume.name)
                    << "file" << replace << v << (replace ? moved : taken);
                QTest::addRow("%s, a link there%s", how, volume.name)
                    << "link" << replace << v << (replace ? moved : taken);
                QTest::addRow("%s, a link to nowhere there%s", how, volume.name)
                    << "dangling link" << replace << v << (replace ? moved : taken);
                QTest::addRow("%s, a folder there%s", how, volume.name)
                    << "folder" << replace << v << (replace ? failed : taken);
            }
        }
    }
    void fileMoves()
    {
        QFETCH(QString, there);
        QFETCH(bool, replace);
        QFETCH(int, volumeNumber);
        QFETCH(int, result);
        const Volume volume = Volume(volumeNumber);
        TempProgramFolder folder;
        const QString from = folder.writeFile(".part", "new");
        const QString to = folder.filePath("file.jpg");
        const QString pointedTo = folder.writeFile("pointed-to", "pointed to");
        if (there == "file")
            folder.writeFile("file.jpg", "old");
        else if (there == "link")
            QVERIFY(QFile::link(pointedTo, to));
        else if (there == "dangling link")
            QVERIFY(QFile::link(folder.filePath("nowhere"), to));
        else if (there == "folder")
            QVERIFY(QDir().mkpath(to + "/inside"));
        QString error;
        {
            const OnVolume on(volume);
            QCOMPARE(int(platform::MoveFile(from, to, replace, &error)), result);
            // The move met the volume's limits and took the way round them.
            QCOMPARE(g_refusedRenames, volume == Volume::Ordinary ? 0 : 1);
            QCOMPARE(g_refusedLinks, volume == Volume::Neither ? 1 : 0);
        }
        QCOMPARE(folder.readFile("pointed-to"), QByteArray("pointed to"));
        if (result == int(platform::MoveResult::Moved)) {
            QVERIFY(!QFileInfo::exists(from));
            QVERIFY(!QFileInfo(to).isSymLink());
            QCOMPARE(folder.readFile("file.jpg"), QByteArray("new"));
            return;
        }
        QCOMPARE(folder.readFile(".part"), QByteArray("new"));
        QCOMPARE(error.isEmpty(), result == int(platform::MoveResult::Taken));
        if (there == "file")
            QCOMPARE(folder.readFile("file.jpg"), QByteArray("old"));
        else if (there != "folder")
            QVERIFY(QFileInfo(to).isSymLink());
        else
            QVERIFY(QFileInfo(to + "/inside").isDir());
    }

    // The held file is what runs, with its arguments in its folder, however its name is taken meanwhile; a link,
    // a folder or a file open for writing elsewhere is never started.
    void heldProgramStartsTheFileItHolds()
    {
        TempProgramFolder folder;
        const QString program = folder.writeFile("setup", "#!/bin/sh\necho \"held $1 $2 $(pwd)\" >> ran.txt\n");
        const QString forged = folder.writeFile("forged", "#!/bin/sh\necho forged >> ran.txt\n");
        QVERIFY(QFile::link(program, folder.filePath("link")));
        QVERIFY(QDir().mkpath(folder.filePath("work")));
        for (const char *refused : { "link", "work", "missing" })
            QVERIFY2(!platform::HeldProgram::Open(folder.filePath(refused)), refused);
        // A named pipe is refused at once: opening one for reading would wait for a writer.
        const QByteArray pipe = QFile::encodeName(folder.filePath("pipe"));
        QCOMPARE(::mkfifo(pipe.constData(), 0700), 0);
        auto opening = std::async(std::launch::async, [&] { return platform::HeldProgram::Open(pipe); });
        const bool returned = opening.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!returned) {
            // Lets the open return, so that the test ends.
            const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            opening.wait();
            ::close(writer);
        }
        QVERIFY2(returned, "opening a named pipe did not return");
        QVERIFY(!opening.get());
        // A program of another user is not started by this one.
        const QString others = folder.writeFile("others", "#!/bin/sh\necho others >> ran.txt\n");
        if (::geteuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(others).constData(), 1, 1), 0);
            QVERIFY(!platform::HeldProgram::Open(others));
        }

        const auto held = platform::HeldProgram::Open(program);
        QVERIFY(held);
        QVERIFY(held->Contents().seek(0));
        QCOMPARE(held->Contents().readAll().left(9), QByteArray("#!/bin/sh"));
        QCOMPARE(std::rename(QFile::encodeName(forged).constData(), QFile::encodeName(program).constData()), 0);
        QVERIFY(!held->StartDetached({ "a b", "c" }, folder.filePath("not here")));
        QVERIFY(held->StartDetached({ "a b", "c" }, folder.filePath("work")));
        QTRY_COMPARE(folder.readFile("work/ran.txt"),
            "held a b c " + QFile::encodeName(QFileInfo(folder.filePath("work")).canonicalFilePath()) + "\n");

        // Someone still writing the program: it does not start.
        const QString open = folder.writeFile("open", "#!/bin/sh\necho open >> ran.txt\n");
        const auto writing = platform::HeldProgram::Open(open);
        QFile writer(open);
        QVERIFY(writing && writer.open(QIODevice::Append));
        QVERIFY(!writing->StartDetached({}, folder.filePath("work")));
        writer.close();
        QVERIFY(writing->StartDetached({}, folder.filePath("work")));
        QTRY_VERIFY(folder.readFile("work/ran.txt").endsWith("open\n"));
    }

    void cryptoProviderFollowsBitness()
    {
        QCOMPARE(platform::CryptoProviderPath(true), QStringLiteral("C:\\Windows\\SysWOW64\\cryptsp.dll"));
        QCOMPARE(platform::CryptoProviderPath(false), QStringLiteral("C:\\Windows\\System32\\cryptsp.dll"));
        QCOMPARE(platform::Is64BitOperatingSystem(), QSysInfo::currentCpuArchitecture().contains("64"));
    }

    void logFileName_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("morning") << QTime(9, 5, 7) << "log/09-05-07";
        QTest::newRow("midnight") << QTime(0, 0, 0) << "log/00-00-00";
        QTest::newRow("evening") << QTime(23, 59, 58) << "log/23-59-58";
    }
    void logFileName()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(platform::LogFileName(time), expected);
    }

    void userValuesArePerProgram()
    {
        TempProgramFolder folder;
        QVERIFY(!platform::ReadUserValue("NimbrelBase", "cachePath").isValid());
        platform::WriteUserValue("NimbrelBase", "cachePath", QStringLiteral("/home/u/.cache/NimbrelBase/"));
        platform::WriteUserValue("NimbrelSeravo", "cachePath", QStringLiteral("/elsewhere"));
        QCOMPARE(platform::ReadUserValue("NimbrelBase", "cachePath").toString(),
            QStringLiteral("/home/u/.cache/NimbrelBase/"));
        QCOMPARE(platform::ReadUserValue("NimbrelSeravo", "cachePath").toString(), QStringLiteral("/elsewhere"));
        QVERIFY(!platform::ReadUserValue(QString(), "cachePath").isValid());

        // The store lives in the user's configuration folder, not in a file named after a
        // registry path somewhere in the working directory.
        QVERIFY(QFile::exists(folder.filePath(".config/NimbrelBase/NimbrelBase.ini")));
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!it.next().contains("HKEY"), qPrintable(it.filePath()));
    }

    void webCacheRootHoldsTheEnginesCache()
    {
        TempProgramFolder folder;
        const QString oldOrg = QCoreApplication::organizationName();
        const QString oldApp = QCoreApplication::applicationName();

        QCoreApplication::setOrganizationName("NimbrelBase");
        QCoreApplication::setApplicationName("NimbrelBase");
        const QString root = platform::WebCacheRoot();
        QCOMPARE(root, QDir::cleanPath(folder.filePath(".cache/NimbrelBase")));
        // The web engine keeps its cache below the program's cache location.
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(root + "/"));

        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName("Solo");
        QCOMPARE(platform::WebCacheRoot(), QDir::cleanPath(folder.filePath(".cache/Solo")));

        QCoreApplication::setOrganizationName(oldOrg);
        QCoreApplication::setApplicationName(oldApp);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
