// The updater driven in-process as the program runs it: the arguments, the window, a real
// package over verified https from a loopback server, its publisher signature, the unpacking and
// the installer start, with small stand-in programs for the client and the notification program.
#include "CUpdate.h"
#include "LoopbackHttpServer.h"
#include "TempProgramFolder.h"
#include "TitleBar.h"
#include "UpdateFixtures.h"
#include "UpdaterEntry.h"

#include "platform/Processes.h"

#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Reply = LoopbackHttpServer::Reply;
using UpdateFixtures::Entries;

namespace {

constexpr int kWaitMs = 20000;
const int kOk = VogGUI::VogMessageBox::Ok;
const int kCancel = VogGUI::VogMessageBox::Cancel;
const char kPackagePath[] = "/dl/Client_Setup.1.2.zip";
const char kGetFailed[] = "Get TarvexFenmoor New ClientVersion failed!! ";
const char kUpdateFailed[] = "Update TarvexFenmoor New ClientVersion failed!! ";

// The installer the packages carry: it notes its start in the folder it runs in.
const QByteArray kInstallerScript = "#!/bin/sh\necho started >> installer-ran.txt\n";

QStringList BoxTexts()
{
    QStringList texts;
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
        texts.append(box.text);
    return texts;
}

QLabel *ProgressLabel(QWidget *window) { return window->findChild<QLabel *>("m_pLabProgress"); }

QPushButton *Button(QWidget *window, const char *name) { return window->findChild<QPushButton *>(name); }

// Notes every distinct text the label shows, in order, while the event loop runs.
class LabelRecorder : public QObject
{
public:
    explicit LabelRecorder(QLabel *label)
        : m_label(label)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_label && (m_texts.isEmpty() || m_texts.last() != m_label->text()))
                m_texts.append(m_label->text());
        });
        m_timer.start(0);
    }
    QStringList texts() const { return m_texts; }

private:
    QPointer<QLabel> m_label;
    QTimer m_timer;
    QStringList m_texts;
};

// Whether this process holds the file open for reading (only).
bool IsOpenForReading(const QByteArray &path)
{
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(fds)) {
        char link[PATH_MAX];
        const QByteArray fd = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t size = readlink(fd.constData(), link, sizeof link);
        if (size <= 0 || QByteArray(link, int(size)) != path)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + QString::fromLatin1(entry->d_name));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) == O_RDONLY)
                found = true;
        }
    }
    closedir(fds);
    return found;
}

// Answers the kit's real boxes with OK while each is open, after handing its text to 'whileOpen'.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(std::function<void(const QString &text)> whileOpen)
        : m_whileOpen(std::move(whileOpen))
    {
        VogGUI::sim::SetDefaultMessageBoxAnswer(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *ok = widget->findChild<QPushButton *>("okButton");
                if (widget->objectName() != "VogMessageBox" || !widget->isVisible() || !ok)
                    continue;
                m_whileOpen(widget->findChild<QLabel *>("messageText")->text());
                ok->click();
            }
        });
        m_timer.start(10);
    }
    ~BoxAnswerer() override { VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel); }

private:
    std::function<void(const QString &)> m_whileOpen;
    QTimer m_timer;
};

} // namespace

class TestUpdateWindow : public QObject
{
    Q_OBJECT

private:
    QSslConfiguration m_defaults = QSslConfiguration::defaultConfiguration();
    std::unique_ptr<UpdateFixtures::PublisherKey> m_publisher;
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QString m_program; // the program folder, one level below the temporary folder
    QList<QProcess *> m_processes;

    QString ProgramFile(const QString &name) const { return m_program + "/" + name; }
    QByteArray ReadProgramFile(const QString &name) const;
    void WriteLocalConfig(bool withKey);
    void ServePackage(const QString &path, const QByteArray &package);
    // Installs the stand-in under the name in the folder (the program folder when empty) and starts it there.
    QProcess *StartStandin(const QString &name, const QString &folder = QString());
    QStringList StandinStarts() const;
    std::unique_ptr<Update::CUpdate> Window(
        const QString &url, qint64 size, const QString &major = "false", qint64 pid = -1);
    static QStringList Arguments(
        const QString &url, const QString &size, const QString &major, qint64 pid, const QString &notice = QString());

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void argumentRules_data();
    void argumentRules();
    void loggedAddressKeepsNoAccount();
    void majorUpdateHasNoPostponeAndEndsTheClient();
    void progressLabelsAndSlides();

    void signedPackageIsInstalled_data();
    void signedPackageIsInstalled();
    void refusedPackagesStartNothing_data();
    void refusedPackagesStartNothing();
    void givingUpDuringTheDownloadKeepsThePartialFile();
    void packageNamedAfterAProgramFolderLeavesItAlone();
    void packageReplacedAfterItsCheckIsNotInstalled_data();
    void packageReplacedAfterItsCheckIsNotInstalled();
    void installerChangedDuringTheQuestion_data();
    void installerChangedDuringTheQuestion();

    void postponeRestartsOnlyAStoppedClient();
    void killClientChecksNameAndId();
    void titleBarButtonsAndState();
    void skinAndBrandingFiles();
    void translationsOfTheConfiguredLanguage();
};

void TestUpdateWindow::initTestCase()
{
    m_publisher = std::make_unique<UpdateFixtures::PublisherKey>("RSA");
    // No box is ever shown for real: unscripted questions are declined.
    VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);
}

void TestUpdateWindow::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_program = m_folder->filePath("program");
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(QDir::setCurrent(m_program));
    // Files that a package address must never reach: the program folder's and its parent's.
    m_folder->writeFile("sentinel.txt", "parent");
    m_folder->writeFile("program/sentinel.txt", "program");
    QDir().mkpath(ProgramFile("keys"));
    QFile key(ProgramFile("keys/publisher.pem"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(m_publisher->PublicKeyPem());
    key.close();
    WriteLocalConfig(true);

    m_server = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Https);
    m_server->trustInDefaultConfiguration();
    VogGUI::sim::ClearShownBoxes();
    VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);
}

void TestUpdateWindow::cleanup()
{
    for (QProcess *process : m_processes) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    m_processes.clear();
    m_server.reset();
    QSslConfiguration::setDefaultConfiguration(m_defaults);
    m_folder.reset();
}

QByteArray TestUpdateWindow::ReadProgramFile(const QString &name) const
{
    QFile file(ProgramFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestUpdateWindow::WriteLocalConfig(bool withKey)
{
    QFile file(ProgramFile("Localcfg.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Skin]\nPath=Nimbrel\n");
    if (withKey)
        file.write("[Update]\nPublisherKey=keys/publisher.pem\n");
}

void TestUpdateWindow::ServePackage(const QString &path, const QByteArray &package)
{
    QVERIFY(!package.isEmpty());
    Reply reply(200, package);
    // In four pieces, so that the progress moves in steps.
    const int piece = (package.size() + 3) / 4;
    for (int at = 0; at < package.size(); at += piece)
        reply.chunks.append(package.mid(at, piece));
    reply.chunkIntervalMs = 30;
    m_server->route(path, reply);
    m_server->route(path + ".sig", Reply(200, m_publisher->Sign(package)));
}

QProcess *TestUpdateWindow::StartStandin(const QString &name, const QString &folder)
{
    const QString where = folder.isEmpty() ? m_program : folder;
    const QString program = where + "/" + name;
    if (!QFile::exists(program) && !QFile::copy(UPDATE_STANDIN_BINARY, program))
        return nullptr;
    auto *process = new QProcess;
    m_processes.append(process);
    process->setProgram(program);
    process->setWorkingDirectory(where);
    process->start();
    return process->waitForStarted(10000) ? process : nullptr;
}

QStringList TestUpdateWindow::StandinStarts() const
{
    return QString::fromUtf8(ReadProgramFile("standin-starts.txt")).split('\n', Qt::SkipEmptyParts);
}

QStringList TestUpdateWindow::Arguments(
    const QString &url, const QString &size, const QString &major, qint64 pid, const QString &notice)
{
    return { url, size, major, "V1.000.0002", "<p>Faster video</p><p>New tours</p>", QString::number(pid), notice };
}

std::unique_ptr<Update::CUpdate> TestUpdateWindow::Window(
    const QString &url, qint64 size, const QString &major, qint64 pid)
{
    auto window = Update::CreateUpdateWindow(Arguments(url, QString::number(size), major, pid));
    if (window)
        window->show();
    return window;
}

void TestUpdateWindow::argumentRules_data()
{
    QTest::addColumn<QStringList>("arguments"); // "%pid" stands for the running client's id
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("windowMade");

    const QString url = "https://127.0.0.1:1/dl/Client_Setup.zip";
    QTest::newRow("six arguments") << QStringList { url, "100", "true", "V", "d", "%pid" } << QList<int>()
                                   << QStringList { kGetFailed } << false;
    QTest::newRow("none") << QStringList() << QList<int>() << QStringList { kGetFailed } << false;
    QTest::newRow("size 0") << Arguments(url, "0", "true", 0) << QList<int>() << QStringList { kUpdateFailed } << false;
    QTest::newRow("size empty") << Arguments(url, "", "true", 0) << QList<int>() << QStringList { kUpdateFailed }
                                << false;
    QTest::newRow("size not a number") << Arguments(url, "12ab", "true", 0) << QList<int>()
                                       << QStringList { kUpdateFailed } << false;
    QTest::newRow("empty address") << Arguments("", "100", "true", 0) << QList<int>() << QStringList { kUpdateFailed }
                                   << false;
    QTest::newRow("notice declined") << Arguments(url, "100", "true", 0, "Read me") << QList<int> { kCancel }
                                     << QStringList { "Read me" } << false;
    QTest::newRow("notice declined, bad size")
        << Arguments(url, "0", "true", 0, "Read me") << QList<int> { kCancel } << QStringList { "Read me" } << false;
    QTest::newRow("notice confirmed") << Arguments(url, "100", "false", 0, "Read me") << QList<int> { kOk }
                                      << QStringList { "Read me" } << true;
    QTest::newRow("major with a capital T")
        << Arguments(url, "100", "True", 0) << QList<int>() << QStringList() << true;
    QTest::newRow("major as a digit") << Arguments(url, "100", "1", 0) << QList<int>() << QStringList() << true;
    QTest::newRow("eight arguments") << (Arguments(url, "100", "false", 0) << "extra") << QList<int>() << QStringList()
                                     << true;
}

void TestUpdateWindow::argumentRules()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(bool, windowMade);
    QProcess *client = StartStandin("Nimbrel");
    QVERIFY(client);
    // The client's id goes in every row: an early end must leave it alone.
    if (arguments.size() > 5)
        arguments[5] = QString::number(client->processId());
    for (int answer : answers)
        VogGUI::sim::QueueMessageBoxAnswer(answer);

    const std::unique_ptr<Update::CUpdate> window = Update::CreateUpdateWindow(arguments);
    QCOMPARE(bool(window), windowMade);
    QCOMPARE(BoxTexts(), boxes);
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes()) {
        QCOMPARE(box.title, QString("Notice"));
        QCOMPARE(box.buttons, 0x2400);
    }
    if (window) {
        // Not a major update: the postpone button stays.
        QVERIFY(!Button(window.get(), "m_pBtnSkin")->isHidden());
        QCOMPARE(Button(window.get(), "m_pBtnUpdate")->property("isMajor").toBool(), false);
        QCOMPARE(
            window->findChild<QTextBrowser *>("m_pVogTextBrowser")->toPlainText(), QString("Faster video\nNew tours"));
    }
    QVERIFY(platform::IsProcessRunning(client->processId(), "Nimbrel"));
    QCOMPARE(client->state(), QProcess::Running);
}

void TestUpdateWindow::loggedAddressKeepsNoAccount()
{
    QTest::ignoreMessage(QtDebugMsg, "url[https://******@127.0.0.1:1/dl/Client_Setup.zip]");
    const std::unique_ptr<Update::CUpdate> window = Update::CreateUpdateWindow(
        Arguments("https://admin:s3cret@127.0.0.1:1/dl/Client_Setup.zip", "100", "false", 0));
    QVERIFY(window);
}

void TestUpdateWindow::majorUpdateHasNoPostponeAndEndsTheClient()
{
    QProcess *client = StartStandin("Nimbrel");
    QVERIFY(client);
    const auto window = Window(m_server->url(kPackagePath), 100, "true", client->processId());
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(client->state(), QProcess::NotRunning, kWaitMs);
    QVERIFY(Button(window.get(), "m_pBtnSkin")->isHidden());
    QCOMPARE(Button(window.get(), "m_pBtnUpdate")->property("isMajor").toBool(), true);
    QVERIFY(BoxTexts().isEmpty());
}

void TestUpdateWindow::progressLabelsAndSlides()
{
    Reply silent(200, "never");
    silent.delayMs = 60000;
    m_server->route(kPackagePath, silent);
    const auto window = Window(m_server->url(kPackagePath), 1000);
    QVERIFY(window);
    QCOMPARE(window->property("backgourndImg").toString(), QString("0"));
    auto *stacked = window->findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(stacked->currentIndex(), 0);

    Button(window.get(), "m_pBtnUpdate")->click();
    QCOMPARE(stacked->currentIndex(), 1);
    QCOMPARE(ProgressLabel(window.get())->text(), QString("0%"));
    QVERIFY(window->findChild<QTextBrowser *>("m_pVogTextBrowser")->isHidden());
    QCOMPARE(window->property("backgourndImg").toString(), QString("1"));
    // The slides move on by themselves every two seconds ...
    QTRY_COMPARE_WITH_TIMEOUT(window->property("backgourndImg").toString(), QString("2"), kWaitMs);
    // ... and run 3, 1, 2, ... from there.
    QStringList slides;
    for (int i = 0; i < 4; ++i) {
        window->OnChangeBackgroundPic();
        slides << window->property("backgourndImg").toString();
    }
    QCOMPARE(slides, QStringList({ "3", "1", "2", "3" }));

    // More bytes than announced: the percent passes 100, the bar keeps its last valid value.
    auto *bar = window->findChild<QProgressBar *>("m_pProgress");
    const QList<QPair<qint64, QString>> steps { { 250, "25%" }, { 749, "99%" }, { 1, "100%" }, { 500, "150%" } };
    for (const auto &step : steps) {
        window->OnUpdateProgress(step.first);
        QCOMPARE(ProgressLabel(window.get())->text(), step.second);
    }
    QCOMPARE(bar->value(), 100);
}

void TestUpdateWindow::signedPackageIsInstalled_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<int>("answer"); // to "Be sure overlay install?"
    QTest::addColumn<bool>("installerInside");
    QTest::newRow("zip, confirmed") << kPackagePath << true << kOk << true;
    QTest::newRow("zip, declined") << kPackagePath << true << kCancel << true;
    QTest::newRow("zip without installer") << kPackagePath << true << kOk << false;
    QTest::newRow("installer, confirmed") << "/dl/Client_Setup.1.2.exe" << false << kOk << true;
}

void TestUpdateWindow::signedPackageIsInstalled()
{
    QFETCH(QString, path);
    QFETCH(bool, zip);
    QFETCH(int, answer);
    QFETCH(bool, installerInside);
    QProcess *client = StartStandin("Nimbrel");
    QProcess *notifier = StartStandin("VogMessageNotify");
    // A program of the same name outside the program folder is not the installation's.
    QProcess *elsewhere = StartStandin("VogMessageNotify", m_folder->path());
    QVERIFY(elsewhere);
    QVERIFY(client && notifier);
    const QString installerEntry = installerInside ? "setup/Client_Setup.exe" : "setup/Client_Setup.sh";
    const QByteArray package = zip ? UpdateFixtures::ZipBytes({ { "setup/", {} }, { installerEntry, kInstallerScript },
                                   { "docs/readme.txt", "read me" } })
                                   : kInstallerScript;
    ServePackage(path, package);
    const auto window = Window(m_server->url(path), package.size(), "false", client->processId());
    QVERIFY(window);
    LabelRecorder labels(ProgressLabel(window.get()));
    VogGUI::sim::QueueMessageBoxAnswer(answer);

    Button(window.get(), "m_pBtnUpdate")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMs);
    // The client ended when the update started and is not started again.
    QCOMPARE(client->state(), QProcess::NotRunning);
    QCOMPARE(BoxTexts(), QStringList { "Be sure overlay install?" });
    // A package without an installer ends the program with -1.
    QCOMPARE(window->ExitCode(), installerInside ? 0 : -1);

    QStringList expected { "0%" };
    if (zip)
        expected << "100%"
                 << "UnCompressing..."
                 << "Finish unCompressing";
    else
        expected << "100%";
    QStringList seen;
    for (const QString &text : labels.texts()) {
        if (expected.contains(text))
            seen << text;
    }
    QCOMPARE(seen, expected);
    if (zip) {
        QVERIFY(!QFile::exists(ProgramFile("UpdateDownload/Client_Setup.zip")));
        // Unpacked into a folder of the updater's own, not one named from the address.
        const QStringList unpacked = QDir(m_program).entryList({ "UpdatePackage-*" }, QDir::Dirs);
        QCOMPARE(unpacked.size(), 1);
        QCOMPARE(QDir(ProgramFile(unpacked.first())).entryList(QDir::Files),
            QStringList({ QFileInfo(installerEntry).fileName(), "readme.txt" }));
        QVERIFY(QFileInfo(ProgramFile(unpacked.first() + "/setup")).isDir());
        QVERIFY(!QFile::exists(ProgramFile("Client_Setup")));
    } else {
        QCOMPARE(ReadProgramFile("UpdateDownload/Client_Setup.exe"), kInstallerScript);
    }

    if (answer == kOk && installerInside) {
        // The notification program is ended before the installer runs, the installer started once.
        QTRY_COMPARE_WITH_TIMEOUT(ReadProgramFile("installer-ran.txt"), QByteArray("started\n"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(notifier->state(), QProcess::NotRunning, kWaitMs);
        QCOMPARE(elsewhere->state(), QProcess::Running);
    } else {
        if (answer != kOk)
            QVERIFY(platform::IsProcessRunning(notifier->processId(), "VogMessageNotify"));
        QVERIFY(!QFile::exists(ProgramFile("installer-ran.txt")));
    }
}

void TestUpdateWindow::refusedPackagesStartNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box"); // the one box shown (a prefix for the download errors)
    QTest::addColumn<bool>("reachesServer");

    const QString signatureFailed = "Update failed! ";
    const QString downloadFailed = "Update failed, error Type:";
    QTest::newRow("tampered") << "tampered" << signatureFailed << true;
    QTest::newRow("unsigned") << "unsigned" << signatureFailed << true;
    QTest::newRow("signed by another key") << "other key" << signatureFailed << true;
    QTest::newRow("no publisher key configured") << "no key" << signatureFailed << true;
    QTest::newRow("error page instead of the zip") << "error page" << signatureFailed << true;
    QTest::newRow("signed, not a zip (EXE in capitals)") << "not a zip" << signatureFailed << true;
    QTest::newRow("unsigned, named after the client's program") << "program name" << signatureFailed << true;
    QTest::newRow("not found") << "404" << downloadFailed << true;
    QTest::newRow("server closes early") << "closes early" << downloadFailed << true;
    QTest::newRow("untrusted certificate") << "untrusted" << downloadFailed << false;
    QTest::newRow("plain http") << "http" << downloadFailed << false;
    QTest::newRow("parent folder address") << "parent" << downloadFailed << false;
    QTest::newRow("empty package name") << "empty name" << downloadFailed << false;
}

void TestUpdateWindow::refusedPackagesStartNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(bool, reachesServer);

    const QByteArray package = UpdateFixtures::ZipBytes({ { "Client_Setup.exe", kInstallerScript } });
    LoopbackHttpServer plain;
    LoopbackHttpServer stranger(LoopbackHttpServer::Https); // its authority is not trusted
    LoopbackHttpServer *server = m_server.get();
    QString path = kPackagePath;
    ServePackage(path, package);

    if (kind == "tampered") {
        QByteArray changed = package;
        changed[changed.size() / 3] = char(changed.at(changed.size() / 3) ^ 0x20);
        m_server->route(path, Reply(200, changed));
    } else if (kind == "unsigned") {
        m_server->route(path + ".sig", Reply(404, "no route"));
    } else if (kind == "other key") {
        const UpdateFixtures::PublisherKey other("EC");
        m_server->route(path + ".sig", Reply(200, other.Sign(package)));
    } else if (kind == "no key") {
        WriteLocalConfig(false);
    } else if (kind == "error page") {
        m_server->route(path, Reply(200, "<html><body>Service unavailable</body></html>"));
        m_server->route(path + ".sig", Reply(404, "no route"));
    } else if (kind == "not a zip") {
        path = "/dl/Client_Setup.1.2.EXE";
        ServePackage(path, kInstallerScript);
    } else if (kind == "program name") {
        // Before its signature is checked the download must not have written over the file it is named after.
        m_folder->writeFile("program/Nimbrel.exe", "the client");
        path = "/dl/Nimbrel.exe";
        m_server->route(path, Reply(200, package));
    } else if (kind == "404") {
        path = "/dl/Missing.1.2.zip";
    } else if (kind == "closes early") {
        Reply stalled(200, package);
        stalled.stallAfterBytes = 10;
        m_server->route(path, stalled);
    } else if (kind == "untrusted") {
        server = &stranger;
        ServePackage(path, package);
    } else if (kind == "http") {
        server = &plain;
        plain.route(path, Reply(200, package));
    } else if (kind == "parent") {
        path = "/dl/..";
    } else if (kind == "empty name") {
        path = "/dl/";
    }

    QProcess *notifier = StartStandin("VogMessageNotify");
    QVERIFY(notifier);
    const auto window = Window(server->url(path), package.size());
    QVERIFY(window);
    // Confirming everything shows that nothing gets as far as the installer.
    VogGUI::sim::SetDefaultMessageBoxAnswer(kOk);
    Button(window.get(), "m_pBtnUpdate")->click();
    if (kind == "closes early") {
        QTRY_COMPARE_WITH_TIMEOUT(
            ProgressLabel(window.get())->text(), QString::number(10 * 100 / package.size()) + "%", kWaitMs);
        m_server->stop();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMs);
    VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);

    const QStringList boxes = BoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(box), qPrintable(boxes.first()));
    QVERIFY(!boxes.first().contains("Operation canceled"));
    if (box != "Update failed! ")
        QVERIFY(boxes.first().size() > box.size()); // the library's error text follows
    QCOMPARE(server->requestCount() > 0, reachesServer);
    // An address that is refused makes no file.
    if (kind == "http" || kind == "parent" || kind == "empty name") {
        for (const QString &folder : { m_program, ProgramFile("UpdateDownload") })
            QCOMPARE(QDir(folder).entryList({ "*.zip", "*.exe", "*.EXE" }, QDir::Files), QStringList());
    }

    // Nothing unpacked, nothing started, nothing deleted, the notification program untouched.
    QCOMPARE(QDir(m_program).entryList({ "UpdatePackage-*", "Client_Setup" }, QDir::AllEntries), QStringList());
    QVERIFY(!QFile::exists(ProgramFile("installer-ran.txt")));
    QCOMPARE(m_folder->readFile("sentinel.txt"), QByteArray("parent"));
    QCOMPARE(ReadProgramFile("sentinel.txt"), QByteArray("program"));
    if (kind == "program name")
        QCOMPARE(ReadProgramFile("Nimbrel.exe"), QByteArray("the client"));
    QVERIFY(QFile::exists(ProgramFile("Localcfg.ini")));
    QCOMPARE(notifier->state(), QProcess::Running);
}

void TestUpdateWindow::givingUpDuringTheDownloadKeepsThePartialFile()
{
    const QByteArray package = UpdateFixtures::ZipBytes({ { "Client_Setup.exe", QByteArray(4000, 'x') } });
    Reply stalled(200, package);
    stalled.stallAfterBytes = 100;
    m_server->route(kPackagePath, stalled);
    const auto window = Window(m_server->url(kPackagePath), package.size());
    QVERIFY(window);
    Button(window.get(), "m_pBtnUpdate")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        ProgressLabel(window.get())->text(), QString::number(100 * 100 / package.size()) + "%", kWaitMs);

    QPushButton *close = window->findChild<QPushButton *>("closeButton");
    // Declined: the download goes on.
    VogGUI::sim::QueueMessageBoxAnswer(kCancel);
    close->click();
    QVERIFY(window->isVisible());
    VogGUI::sim::QueueMessageBoxAnswer(kOk);
    close->click();
    QVERIFY(!window->isVisible());
    QCoreApplication::processEvents();
    // The abort is no failure to report; the partial package stays, closed and whole so far.
    QCOMPARE(BoxTexts(), QStringList({ "Be sure give up to update?", "Be sure give up to update?" }));
    QCOMPARE(ReadProgramFile("UpdateDownload/Client_Setup.zip"), package.left(100));
}

void TestUpdateWindow::packageNamedAfterAProgramFolderLeavesItAlone()
{
    // Genuinely signed, offered under the name of the folder that holds the key every later update is checked
    // with, and carrying a file of that key's name.
    const QString path = "/dl/keys.1.2.zip";
    const QByteArray key = ReadProgramFile("keys/publisher.pem");
    QVERIFY(!key.isEmpty());
    const QByteArray package = UpdateFixtures::ZipBytes(
        { { "Client_Setup.exe", kInstallerScript }, { "publisher.pem", "the package's own key" } });
    ServePackage(path, package);
    const auto window = Window(m_server->url(path), package.size());
    QVERIFY(window);
    VogGUI::sim::QueueMessageBoxAnswer(kOk);
    Button(window.get(), "m_pBtnUpdate")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMs);

    // The update itself went through: its installer ran, from a folder of the updater's own.
    QTRY_COMPARE_WITH_TIMEOUT(ReadProgramFile("installer-ran.txt"), QByteArray("started\n"), kWaitMs);
    QCOMPARE(BoxTexts(), QStringList { "Be sure overlay install?" });
    QCOMPARE(ReadProgramFile("keys/publisher.pem"), key);
    QCOMPARE(QDir(ProgramFile("keys")).entryList(QDir::Files), QStringList { "publisher.pem" });
}

void TestUpdateWindow::packageReplacedAfterItsCheckIsNotInstalled_data()
{
    QTest::addColumn<bool>("zip");
    QTest::newRow("zip package") << true;
    QTest::newRow("installer package") << false;
}

void TestUpdateWindow::packageReplacedAfterItsCheckIsNotInstalled()
{
    QFETCH(bool, zip);
    // Large enough (random bytes do not shrink) that reading it takes a while, so that the swap
    // below lands while the updater holds the package open.
    QByteArray filler(32 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(filler.data()), filler.size() / 4);
    const QByteArray forgedScript = "#!/bin/sh\necho forged >> installer-ran.txt\n";
    // An installer package is the installer itself: the script ends before the filler.
    const QByteArray package = zip
        ? UpdateFixtures::ZipBytes({ { "Client_Setup.exe", kInstallerScript }, { "data.bin", filler } })
        : kInstallerScript + "exit 0\n" + filler;
    const QString path = zip ? QString(kPackagePath) : QStringLiteral("/dl/Client_Setup.1.2.exe");
    ServePackage(path, package);
    const QString forged = m_folder->writeFile(
        "forged", zip ? UpdateFixtures::ZipBytes({ { "Client_Setup.exe", forgedScript } }) : forgedScript);
    QVERIFY(QFile::setPermissions(forged, QFile::permissions(forged) | QFileDevice::ExeOwner));
    const QByteArray target = QFile::encodeName(
        QFileInfo(m_program).canonicalFilePath() + "/UpdateDownload/Client_Setup." + (zip ? "zip" : "exe"));

    // Someone who may write the download folder: the moment the updater opens the finished package
    // for reading, another file takes its name.
    std::atomic<bool> stop { false };
    std::atomic<bool> swapped { false };
    std::thread intruder([&] {
        const QByteArray from = QFile::encodeName(forged);
        while (!stop) {
            if (IsOpenForReading(target)) {
                swapped = std::rename(from.constData(), target.constData()) == 0;
                return;
            }
        }
    });
    const auto window = Window(m_server->url(path), package.size());
    QVERIFY(window);
    VogGUI::sim::QueueMessageBoxAnswer(kOk);
    Button(window.get(), "m_pBtnUpdate")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMs);
    stop = true;
    intruder.join();
    QVERIFY(swapped);

    // What was checked is what is installed: the signed installer ran, never the other.
    QTRY_COMPARE_WITH_TIMEOUT(ReadProgramFile("installer-ran.txt"), QByteArray("started\n"), kWaitMs);
    QCOMPARE(BoxTexts(), QStringList { "Be sure overlay install?" });
    const QStringList copies
        = QDir(ProgramFile("UpdateDownload")).entryList({ "package-*" }, QDir::Files | QDir::Hidden);
    if (zip) {
        const QStringList unpacked = QDir(m_program).entryList({ "UpdatePackage-*" }, QDir::Dirs);
        QCOMPARE(unpacked.size(), 1);
        QCOMPARE(QFileInfo(ProgramFile(unpacked.first() + "/data.bin")).size(), qint64(filler.size()));
        // The private copy went with the update.
        QCOMPARE(copies, QStringList());
    } else {
        // The installer ran from its checked copy, which stays for it.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(QFileInfo(ProgramFile("UpdateDownload/" + copies.first())).size(), qint64(package.size()));
    }
}

void TestUpdateWindow::installerChangedDuringTheQuestion_data()
{
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("files"); // the files changed
    QTest::addColumn<QString>("how"); // renamed over, written over (the checked file itself), or a named pipe
    QTest::addColumn<bool>("started"); // the checked installer starts all the same
    QTest::newRow("installer package, renamed over") << false << "*.exe"
                                                     << "rename" << true;
    QTest::newRow("installer package, written over") << false << "*.exe"
                                                     << "write" << false;
    QTest::newRow("zip package, renamed over") << true << "*.exe"
                                               << "rename" << true;
    QTest::newRow("zip package, written over") << true << "*.exe"
                                               << "write" << false;
    // The installer reads the package's other files by their names once it runs.
    QTest::newRow("zip package, another file renamed over") << true << "data.bin"
                                                            << "rename" << false;
    QTest::newRow("zip package, another file written over") << true << "data.bin"
                                                            << "write" << false;
    QTest::newRow("zip package, another file now a named pipe") << true << "data.bin"
                                                                << "pipe" << false;
}

void TestUpdateWindow::installerChangedDuringTheQuestion()
{
    QFETCH(bool, zip);
    QFETCH(QString, files);
    QFETCH(QString, how);
    QFETCH(bool, started);
    const QByteArray package = zip
        ? UpdateFixtures::ZipBytes({ { "Client_Setup.exe", kInstallerScript }, { "data.bin", "the package's data" } })
        : kInstallerScript;
    const QString path = zip ? QString(kPackagePath) : QStringLiteral("/dl/Client_Setup.1.2.exe");
    ServePackage(path, package);
    const QByteArray forged = "#!/bin/sh\necho forged >> installer-ran.txt\n";

    // While "Be sure overlay install?" is open, another program puts its own bytes in place of every file of
    // the row the updater has written: for the installer the download, its checked copy, the unpacked one.
    QStringList changed;
    BoxAnswerer answerer([&](const QString &text) {
        if (text != "Be sure overlay install?")
            return;
        const QStringList folders
            = zip ? QDir(m_program).entryList({ "UpdatePackage-*" }, QDir::Dirs) : QStringList { "UpdateDownload" };
        for (const QString &folder : folders) {
            for (const QString &name : QDir(ProgramFile(folder)).entryList({ files }, QDir::Files | QDir::Hidden)) {
                const QString target = ProgramFile(folder + "/" + name);
                if (how == "pipe") {
                    if (QFile::remove(target) && ::mkfifo(QFile::encodeName(target).constData(), 0700) == 0)
                        changed << folder + "/" + name;
                    continue;
                }
                const QString written = how == "write" ? target : target + ".forged";
                QFile file(written);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(forged) != forged.size())
                    continue;
                file.close();
                file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
                if (how == "write"
                    || std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0)
                    changed << folder + "/" + name;
            }
        }
    });

    const auto window = Window(m_server->url(path), package.size());
    QVERIFY(window);
    Button(window.get(), "m_pBtnUpdate")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMs);
    // Every such file there was at the question was changed (the installer package's download and copy).
    QVERIFY2(changed.size() == (zip ? 1 : 2), qPrintable(changed.join(", ")));

    if (started) {
        // What was checked is what starts, whatever took its name.
        QCOMPARE(BoxTexts(), QStringList { "Be sure overlay install?" });
        QTRY_COMPARE_WITH_TIMEOUT(ReadProgramFile("installer-ran.txt"), QByteArray("started\n"), kWaitMs);
    } else {
        // The checked bytes are gone: nothing is started.
        QCOMPARE(BoxTexts(), QStringList({ "Be sure overlay install?", "Update failed! " }));
        QCOMPARE(ReadProgramFile("installer-ran.txt"), QByteArray());
    }
}

void TestUpdateWindow::postponeRestartsOnlyAStoppedClient()
{
    QProcess *client = StartStandin("Nimbrel");
    QVERIFY(client);
    const qint64 pid = client->processId();
    {
        // The client still runs under that name and id: nothing is started.
        const auto window = Window(m_server->url(kPackagePath), 100, "false", pid);
        Button(window.get(), "m_pBtnSkin")->click();
        QVERIFY(!window->isVisible());
    }
    client->kill();
    QVERIFY(client->waitForFinished(kWaitMs));
    {
        const auto window = Window(m_server->url(kPackagePath), 100, "false", pid);
        Button(window.get(), "m_pBtnSkin")->click();
        QVERIFY(!window->isVisible());
    }
    // One restart, in the program folder, with the one argument.
    QTRY_COMPARE_WITH_TIMEOUT(StandinStarts().filter("StopQueryVer").size(), 1, kWaitMs);
    QCOMPARE(StandinStarts().filter("StopQueryVer"), QStringList({ "Nimbrel StopQueryVer" }));
    QVERIFY(BoxTexts().isEmpty());
}

void TestUpdateWindow::killClientChecksNameAndId()
{
    QProcess *client = StartStandin("Nimbrel");
    QProcess *other = StartStandin("Other");
    QVERIFY(client && other);
    const auto window = Window(m_server->url(kPackagePath), 100);
    QVERIFY(window);
    // An id that runs another program, this test itself, or none at all: nothing is ended.
    for (qint64 pid : { other->processId(), QCoreApplication::applicationPid(), qint64(-1), qint64(0) }) {
        window->SetPid(int(pid));
        window->KillClient();
    }
    window->SetPid(int(client->processId()));
    window->KillClient();
    QTRY_COMPARE_WITH_TIMEOUT(client->state(), QProcess::NotRunning, kWaitMs);
    QCOMPARE(other->state(), QProcess::Running);
    QVERIFY(platform::IsProcessRunning(other->processId(), "Other"));
    // A name lookup lists the stand-in under its own name only.
    QVERIFY(platform::FindProcessesByName("Other").contains(other->processId()));
    QVERIFY(!platform::FindProcessesByName("Nimbrel").contains(client->processId()));
    QVERIFY(!platform::EndProcess(other->processId(), "Nimbrel"));
}

void TestUpdateWindow::titleBarButtonsAndState()
{
    QWidget window;
    auto *bar = new TitleBar(&window);
    window.installEventFilter(bar);
    window.resize(300, 200);
    window.show();
    auto *minimize = bar->findChild<QPushButton *>("minimizeButton");
    auto *maximize = bar->findChild<QPushButton *>("maximizeButton");
    auto *close = bar->findChild<QPushButton *>("closeButton");

    const QList<std::tuple<int, bool, bool>> types { { 1, true, true }, { 2, true, false }, { 4, false, true },
        { 8, false, false }, { 3, false, false } };
    for (const auto &type : types) {
        bar->SetButtonType(std::get<0>(type));
        // 3 is no type: the buttons stay as the type before left them.
        QCOMPARE(!minimize->isHidden(), std::get<1>(type));
        QCOMPARE(!maximize->isHidden(), std::get<2>(type));
        QVERIFY(!close->isHidden());
    }

    QSignalSpy closing(bar, &TitleBar::SgnCloseWindow);
    close->click();
    QCOMPARE(closing.count(), 1);
    QVERIFY(window.isVisible());

    // A double click maximises even with the button hidden; the button follows the window.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    QTRY_VERIFY(window.isMaximized());
    QTRY_COMPARE(maximize->property("maximizeProperty").toString(), QString("restore"));
    QCOMPARE(maximize->toolTip(), QString("Restore"));
    maximize->click();
    QTRY_VERIFY(!window.isMaximized());
    QTRY_COMPARE(maximize->property("maximizeProperty").toString(), QString("maximize"));
    QCOMPARE(maximize->toolTip(), QString("Maximize"));
}

void TestUpdateWindow::skinAndBrandingFiles()
{
    // The window's sheet is read up to its first NUL byte.
    m_folder->writeFile("program/Skin/Nimbrel/UpdateWidget.qss",
        QByteArray("QWidget#UpdateWidget { color: red; }\0QLabel { color: blue; }"));
    const QString logo = QString::fromUtf8("\u4e91\u4e0a\u5de1\u5e97");
    m_folder->writeFile("program/ClientInfo.ini",
        "[CLIENTINFO]\nLogoName=" + QTextCodec::codecForName("GB18030")->fromUnicode(logo) + "\n");
    m_folder->writeFile("program/Skin/DustyBlue/VogGUI/CSS/a.CSS", "QLabel { margin: 1px; }\n");
    m_folder->writeFile("program/Skin/DustyBlue/VogGUI/CSS/b.CSS", "QPushButton { margin: 2px; }\n");
    m_folder->writeFile("program/Skin/DustyBlue/VogGUI/CSS/notes.txt", "QWidget { margin: 3px; }\n");

    const auto window = Window(m_server->url(kPackagePath), 100);
    QVERIFY(window);
    QCOMPARE(window->styleSheet(), QString("QWidget#UpdateWidget { color: red; }"));
    QCOMPARE(window->findChild<QLabel *>("whiteLabel")->text(), logo);

    auto &app = static_cast<QApplication &>(*QCoreApplication::instance());
    Update::LoadKitStyleSheet(app);
    const QString kit = app.styleSheet();
    app.setStyleSheet(QString());
    QVERIFY(kit.contains("margin: 1px") && kit.contains("margin: 2px"));
    QVERIFY(!kit.contains("margin: 3px"));
}

void TestUpdateWindow::translationsOfTheConfiguredLanguage()
{
    const QString lrelease = QStringLiteral(NIMBREL_LRELEASE);
    QFile config(ProgramFile("Localcfg.ini"));
    QVERIFY(config.open(QIODevice::Append));
    config.write("[Type]\nLanguage=xx\n");
    config.close();
    // The updater's own texts, and the kit's file beside it; another language's file is not read.
    const QList<QPair<QString, QByteArray>> files {
        { "Language/Language_xx/update_xx",
            "<context><name>main</name><message><source>" + QByteArray(kGetFailed)
                + "</source><translation>xx-failed</translation></message></context>" },
        { "Language/Language_xx/VogGui_xx",
            "<context><name>Update</name><message><source>Notice</source>"
            "<translation>xx-notice</translation></message></context>" },
        { "Language/Language_yy/update_yy",
            "<context><name>main</name><message><source>" + QByteArray(kUpdateFailed)
                + "</source><translation>yy-failed</translation></message></context>" },
    };
    for (const auto &file : files) {
        const QString ts = m_folder->writeFile("program/" + file.first + ".ts",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">" + file.second + "</TS>");
        QProcess tool;
        tool.start(lrelease, { "-silent", ts, "-qm", ProgramFile(file.first + ".qm") });
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
    }

    auto &app = static_cast<QApplication &>(*QCoreApplication::instance());
    const QList<QTranslator *> before = app.findChildren<QTranslator *>();
    Update::LoadTranslators(app);
    QList<QTranslator *> loaded = app.findChildren<QTranslator *>();
    for (QTranslator *translator : before)
        loaded.removeAll(translator);
    QCOMPARE(loaded.size(), 2);

    QVERIFY(!Update::CreateUpdateWindow({}));
    for (QTranslator *translator : loaded) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QString("xx-failed"));
    QCOMPARE(boxes.first().title, QString("xx-notice"));
}

QTEST_MAIN(TestUpdateWindow)
#include "test_update_window.moc"
