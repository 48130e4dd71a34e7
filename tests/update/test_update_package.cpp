// Package names and paths, the publisher's signature and the unpacking, on real files in a
// temporary program folder.
#include "CCompressClient.h"
#include "PackageSignature.h"
#include "TempProgramFolder.h"
#include "UpdateFixtures.h"
#include "UpdatePaths.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using UpdateFixtures::Entries;

namespace {

// Every file below the folder, relative, sorted.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files count too, so a leftover under a dotted name shows. Folders are not listed: an
    // empty one needs a check of its own.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Runs the worker on one downloaded package to its end, handed over as the window does (its private
// copy): "finished", "failed" or "" (no signal).
QString Unpack(Update::CCompressClient &worker, const QString &name)
{
    QSignalSpy finished(&worker, &Update::CCompressClient::SignalFinishCompress);
    QSignalSpy failed(&worker, &Update::CCompressClient::SignalCompressFailed);
    // This local owns the copy and the worker gets only the raw pointer, so the thread is waited
    // for before the copy goes.
    const auto package = Update::PackageSignature::PrivateCopy(Update::GetPackagePath(name, "zip"));
    worker.SetFileName(name);
    worker.SetPackage(package.get());
    worker.start();
    // The spies hear the worker's thread directly; its end orders their counts before these reads.
    if (!worker.wait(10000) || finished.count() + failed.count() > 1)
        return QStringLiteral("stuck or twice");
    // At most one signal is left after the check above, so the order of the two questions does not
    // matter.
    return finished.count() ? QStringLiteral("finished") : failed.count() ? QStringLiteral("failed") : QString();
}

} // namespace

// QtTest fills a table from each "_data" slot and calls the slot of the same name once per row.
// Every test makes its own program folder, so no row sees the files of another.
class TestUpdatePackage : public QObject
{
    Q_OBJECT

private slots:
    void packageNamesAndPaths_data();
    void packageNamesAndPaths();
    void installerPaths();

    void signatureIsCheckedAgainstThePublisherKey_data();
    void signatureIsCheckedAgainstThePublisherKey();
    void signatureOfTheCommandLineToolIsAccepted();

    void packageIsUnpackedFlat();
    void leftoverFolderIsEmptiedFirst();
    void notAZipFails();
    void privateCopyIsReadOnceAndTheOwnersAlone();
    void damagedEntryFailsTheWholeUnpack();
    void escapingEntriesWriteNothing_data();
    void escapingEntriesWriteNothing();
};

// The expected name is the last part of the address up to its first dot: "Client_Setup.1.2.zip"
// gives "Client_Setup" and "pkg.tar.gz" gives "pkg". A dot in a folder, as in "v1.2", cuts
// nothing.
void TestUpdatePackage::packageNamesAndPaths_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("zip") << "https://host/dl/Client_Setup.1.2.zip"
                         << "Client_Setup" << true;
    QTest::newRow("installer") << "https://host/dl/Client_Setup.1.2.exe"
                               << "Client_Setup" << true;
    QTest::newRow("dotted folder") << "https://host/v1.2/pkg.tar.gz"
                                   << "pkg" << true;
    QTest::newRow("no dot") << "https://host/dl/package"
                            << "package" << true;
    // A dot at the very start does not cut: ".." and ".zip" stay whole as names, and it is the
    // usability check that has to refuse them.
    QTest::newRow("parent folder") << "https://host/dl/.."
                                   << ".." << false;
    QTest::newRow("hidden name") << "https://host/dl/.zip"
                                 << ".zip" << false;
    QTest::newRow("trailing slash") << "https://host/dl/"
                                    << "" << false;
    // Without a slash, or with one only at the start, there is no name at all, and the empty name
    // is not usable.
    QTest::newRow("no slash") << "Client_Setup.zip"
                              << "" << false;
    QTest::newRow("only a leading slash") << "/Client_Setup.zip"
                                          << "" << false;
    // The backslash is no separator for the name, which keeps it; the usability check refuses it.
    QTest::newRow("backslash") << "https://host/dl/a\\b.zip"
                               << "a\\b" << false;
}

void TestUpdatePackage::packageNamesAndPaths()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(bool, usable);
    TempProgramFolder folder;
    QCOMPARE(Update::GetPackageName(url), name);
    QCOMPARE(Update::IsUsablePackageName(name), usable);
    // Paths are asked for only with a usable name. For "pkg" they are "UpdateDownload/pkg.zip" and
    // the folder "pkg", both below the current folder.
    if (usable) {
        QCOMPARE(Update::GetPackagePath(name, "zip"), QDir::currentPath() + "/UpdateDownload/" + name + ".zip");
        QCOMPARE(Update::GetPackageDir(name), QDir::currentPath() + "/" + name);
    }
}

void TestUpdatePackage::installerPaths()
{
    TempProgramFolder folder;
    const QString current = QDir::currentPath();
    // With true the second argument is a package name, and ".exe" is added to it below
    // "UpdateDownload". With false the first argument is the package's folder, taken from the
    // current folder, and the second is the full file name.
    QCOMPARE(Update::GetInstallerPath(current, "Client_Setup", true), current + "/UpdateDownload/Client_Setup.exe");
    QCOMPARE(Update::GetInstallerPath("Client_Setup", "setup.exe", false), current + "/Client_Setup/setup.exe");

    // The folder does not exist yet: the search answers with an empty name, as it does below for a
    // folder without an installer.
    QCOMPARE(Update::FindFirstExe(folder.filePath("Client_Setup")), QString());
    folder.writeFile("Client_Setup/readme.txt", "x");
    QCOMPARE(Update::FindFirstExe(folder.filePath("Client_Setup")), QString());
    // The "b" file is written first, so the answer "a_setup.exe" comes from the order of names and
    // not from the order of writing.
    folder.writeFile("Client_Setup/b_setup.exe", "x");
    folder.writeFile("Client_Setup/a_setup.exe", "x");
    QCOMPARE(Update::FindFirstExe(folder.filePath("Client_Setup")), QString("a_setup.exe"));
}

void TestUpdatePackage::signatureIsCheckedAgainstThePublisherKey_data()
{
    QTest::addColumn<QString>("keyType");
    QTest::addColumn<QString>("change"); // what differs from a package signed by the publisher
    QTest::addColumn<bool>("accepted");
    // Both key types go through the same seven cases, 14 rows in all; only the unchanged package
    // is to be accepted.
    for (const char *type : { "RSA", "EC" }) {
        const QString t = QString::fromLatin1(type);
        QTest::newRow(qPrintable(t + ": signed")) << t << "" << true;
        QTest::newRow(qPrintable(t + ": package changed")) << t << "tampered" << false;
        QTest::newRow(qPrintable(t + ": signed by another key")) << t << "other key" << false;
        QTest::newRow(qPrintable(t + ": no signature")) << t << "no signature" << false;
        QTest::newRow(qPrintable(t + ": signature is garbage")) << t << "garbage" << false;
        QTest::newRow(qPrintable(t + ": no key file")) << t << "no key" << false;
        QTest::newRow(qPrintable(t + ": key file is no key")) << t << "bad key" << false;
    }
}

void TestUpdatePackage::signatureIsCheckedAgainstThePublisherKey()
{
    QFETCH(QString, keyType);
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    TempProgramFolder folder;
    const UpdateFixtures::PublisherKey publisher(qPrintable(keyType));
    const QByteArray package = UpdateFixtures::ZipBytes({ { "setup.exe", "installer" } });
    // Signed before anything is changed. Each branch below then spoils one thing only, so a
    // refusal can be put down to that one thing.
    QByteArray signature = publisher.Sign(package);
    QVERIFY(!signature.isEmpty());
    QByteArray served = package;
    QString keyPath = folder.writeFile("publisher.pem", publisher.PublicKeyPem());

    if (change == "tampered") {
        // Flips the lowest bit of the middle byte. The length stays the same, so only the digest
        // can tell the difference.
        served[served.size() / 2] = char(served.at(served.size() / 2) ^ 0x01);
    } else if (change == "other key") {
        const UpdateFixtures::PublisherKey other(qPrintable(keyType));
        signature = other.Sign(package);
    } else if (change == "no signature") {
        signature.clear();
    } else if (change == "garbage") {
        // As long as a real signature, so that it is refused for its content and not for its
        // length.
        signature = QByteArray(signature.size(), 'x');
    } else if (change == "no key") {
        keyPath = folder.filePath("missing.pem");
    } else if (change == "bad key") {
        // Overwrites the good key file with the first 40 bytes of a PEM text, which break off
        // before its end line: the file exists but holds no whole key.
        keyPath = folder.writeFile("publisher.pem", publisher.PrivateKeyPem().left(40));
    }
    const QString packagePath = folder.writeFile("Client_Setup.zip", served);
    QCOMPARE(Update::PackageSignature::Verify(packagePath, signature, keyPath), accepted);
    // An empty key path (no key configured) refuses even a good signature.
    QVERIFY(!Update::PackageSignature::Verify(packagePath, signature, QString()));
}

// The other signature tests sign with the fixture's own code. Here the signature comes from the
// openssl program, which needs the private key as a file, and the updater must accept that form as
// well.
void TestUpdatePackage::signatureOfTheCommandLineToolIsAccepted()
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        QSKIP("the openssl program is not installed");
    TempProgramFolder folder;
    const UpdateFixtures::PublisherKey publisher("RSA");
    const QString privateKey = folder.writeFile("private.pem", publisher.PrivateKeyPem());
    const QString keyPath = folder.writeFile("publisher.pem", publisher.PublicKeyPem());
    const QString packagePath = folder.writeFile("Client_Setup.zip", UpdateFixtures::ZipBytes({ { "a.exe", "a" } }));
    QProcess tool;
    tool.start(openssl, { "dgst", "-sha256", "-sign", privateKey, "-out", folder.filePath("sig"), packagePath });
    QVERIFY(tool.waitForFinished(30000));
    // Checked before the signature is, so that a failure of the tool is not taken for a refusal by
    // the updater.
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(Update::PackageSignature::Verify(packagePath, folder.readFile("sig"), keyPath));
}

void TestUpdatePackage::packageIsUnpackedFlat()
{
    TempProgramFolder folder;
    // Two entries end in "readme.txt", one of them behind a backslash, which must count as a
    // separator too. Flattened, both want the same file, and the one written last, "second", has
    // to stay.
    QVERIFY(UpdateFixtures::WriteZip(folder.filePath("UpdateDownload/Client_Setup.zip"),
        { { "setup/", {} }, { "setup/Client_Setup.exe", "installer" }, { "docs/readme.txt", "first" },
            { "other\\readme.txt", "second" }, { "top.txt", "top" } }));
    Update::CCompressClient worker;
    QCOMPARE(Unpack(worker, "Client_Setup"), QString("finished"));

    // Every file directly in a folder of the updater's own; the later of two equal names wins; the folder entry
    // is made (empty).
    const QString unpacked = worker.UnpackedFolder();
    // The folder lies directly in the program folder and is told by its prefix; the rest of its
    // name is left open here.
    QCOMPARE(QFileInfo(unpacked).path(), QDir::currentPath());
    QVERIFY(QFileInfo(unpacked).fileName().startsWith("UpdatePackage-"));
    QCOMPARE(FilesBelow(unpacked), QStringList({ "Client_Setup.exe", "readme.txt", "top.txt" }));
    QCOMPARE(folder.readFile(unpacked + "/readme.txt"), QByteArray("second"));
    QCOMPARE(folder.readFile(unpacked + "/Client_Setup.exe"), QByteArray("installer"));
    // The file list above leaves folders out, so the one made for the entry "setup/" is checked by
    // itself.
    QVERIFY(QFileInfo(unpacked + "/setup").isDir());
    // No folder named after the package may appear, since the unpacking has one of its own.
    QVERIFY(!QFile::exists(folder.filePath("Client_Setup")));
}

void TestUpdatePackage::leftoverFolderIsEmptiedFirst()
{
    TempProgramFolder folder;
    // A folder named after the package belongs to whoever made it; the updater's earlier folders go.
    folder.writeFile("Client_Setup/old_setup.exe", "old");
    Update::CCompressClient worker;
    QStringList unpacked;
    // The same worker unpacks the same package name twice with different installers, so anything
    // kept from the first run would show in the second.
    for (const char *installer : { "first_setup.exe", "second_setup.exe" }) {
        QVERIFY(UpdateFixtures::WriteZip(folder.filePath("UpdateDownload/Client_Setup.zip"), { { installer, "new" } }));
        QCOMPARE(Unpack(worker, "Client_Setup"), QString("finished"));
        unpacked << worker.UnpackedFolder();
    }
    // The earlier installer is gone, so it cannot be taken for the new one.
    QVERIFY(unpacked.at(0) != unpacked.at(1));
    // The second run removed the first run's folder, while the "Client_Setup" folder, which the
    // updater did not make, keeps its file.
    QVERIFY(!QFile::exists(unpacked.at(0)));
    QCOMPARE(FilesBelow(unpacked.at(1)), QStringList({ "second_setup.exe" }));
    QCOMPARE(folder.readFile("Client_Setup/old_setup.exe"), QByteArray("old"));
}

void TestUpdatePackage::privateCopyIsReadOnceAndTheOwnersAlone()
{
    TempProgramFolder folder;
    const UpdateFixtures::PublisherKey publisher;
    const QString keyPath = folder.writeFile("publisher.pem", publisher.PublicKeyPem());
    const QByteArray package = UpdateFixtures::ZipBytes({ { "Client_Setup.exe", "installer" } });
    const QString downloaded = folder.writeFile("UpdateDownload/Client_Setup.zip", package);
    auto copy = Update::PackageSignature::PrivateCopy(downloaded);
    QVERIFY(copy);
    QCOMPARE(QFileInfo(copy->fileName()).path(), QFileInfo(downloaded).path());
    // Qt can report the current user's rights next to the owner's, so those two bits are masked
    // out. What remains must be exactly read and write for the owner: any right for the group or
    // others fails the comparison.
    QCOMPARE(copy->permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

    // Whatever lies at the download's path afterwards, the copy is checked and unpacked.
    folder.writeFile("UpdateDownload/Client_Setup.zip", UpdateFixtures::ZipBytes({ { "Client_Setup.exe", "forged" } }));
    QVERIFY(Update::PackageSignature::Verify(*copy, publisher.Sign(package), keyPath));
    // The same signature no longer fits the file at the download's path, which shows that the
    // replacement took place and that the copy was not read from there again.
    QVERIFY(!Update::PackageSignature::Verify(downloaded, publisher.Sign(package), keyPath));
    // Works on the very file object that was just verified, after the check has read it, so the
    // bytes checked are the bytes unpacked.
    QVERIFY(Update::CCompressClient::ExtractZip(*copy, folder.filePath("out")));
    QCOMPARE(folder.readFile("out/Client_Setup.exe"), QByteArray("installer"));
    // It stays open until its owner lets it go, and goes then.
    QVERIFY(copy->isOpen());
    // Taken before the reset, after which the copy can no longer be asked for its name.
    const QString copyPath = copy->fileName();
    copy.reset();
    QVERIFY(!QFile::exists(copyPath));
    QVERIFY(!Update::PackageSignature::PrivateCopy(folder.filePath("UpdateDownload/missing.zip")));
}

void TestUpdatePackage::notAZipFails()
{
    TempProgramFolder folder;
    // An error page saved under the package's name, as a server may send one in place of the
    // archive.
    folder.writeFile("UpdateDownload/Client_Setup.zip", "<html><body>502 Bad Gateway</body></html>");
    Update::CCompressClient worker;
    QCOMPARE(Unpack(worker, "Client_Setup"), QString("failed"));
    // Without a name nothing happens and nothing is reported.
    QCOMPARE(Unpack(worker, QString()), QString());
}

void TestUpdatePackage::damagedEntryFailsTheWholeUnpack()
{
    TempProgramFolder folder;
    // An installer that does not compress, so that the damage lands in its data.
    QByteArray installer(200000, Qt::Uninitialized);
    // A fixed seed gives the same bytes in every run, so the damage below always hits the same
    // place.
    QRandomGenerator generator(39);
    for (char &c : installer)
        c = char(generator.bounded(256));
    // An intact entry comes before the damaged one, so the checks below also cover what was fine
    // in the package.
    QByteArray package = UpdateFixtures::ZipBytes({ { "readme.txt", "first" }, { "Client_Setup.exe", installer } });
    QVERIFY(!package.isEmpty());
    // Finds the installer's data inside the archive by 64 bytes from its middle. Had they been
    // compressed into something else, the search would give -1, and the next check would stop the
    // test.
    const int middle = package.indexOf(installer.mid(100000, 64));
    QVERIFY(middle > 0);
    // XOR with a value other than zero changes each of the 200 bytes but no length, so the
    // archive's structure stays readable and only the entry's content is wrong.
    for (int i = 0; i < 200; ++i)
        package[middle + i] = char(package.at(middle + i) ^ 0x5a);
    folder.writeFile("UpdateDownload/Client_Setup.zip", package);

    Update::CCompressClient worker;
    QCOMPARE(Unpack(worker, "Client_Setup"), QString("failed"));
    // Nothing of the package is left for an installer search to find.
    QCOMPARE(worker.UnpackedFolder(), QString());
    // Only the download itself remains: no unpacked file, and no private copy either, as that went
    // when Unpack returned.
    QCOMPARE(FilesBelow(folder.path()), QStringList { "UpdateDownload/Client_Setup.zip" });
    // The static function, called with a path and without the worker, must report the same
    // failure.
    QVERIFY(!Update::CCompressClient::ExtractZip(folder.filePath("UpdateDownload/Client_Setup.zip"), folder.filePath("direct")));
}

void TestUpdatePackage::escapingEntriesWriteNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("parent file") << "../evil.exe";
    // The first ".." only takes back "setup"; the second one leads out, so the name comes to
    // "../evil.exe". A check of the beginning alone would miss it.
    QTest::newRow("parent in the middle") << "setup/../../evil.exe";
    QTest::newRow("parent with backslashes") << "setup\\..\\..\\evil.exe";
    QTest::newRow("parent folder entry") << "../../evil/";
    QTest::newRow("absolute") << "/tmp/evil.exe";
    QTest::newRow("drive") << "C:/evil.exe";
    // Without a slash after the colon this is still a drive's path, not a plain file name.
    QTest::newRow("drive relative") << "C:evil.exe";
    QTest::newRow("only parent") << "..";
    // Written under the part before the NUL: "..", or a name other than the one the archive shows.
    QTest::newRow("NUL after parent") << QString::fromUtf8("..\0/", 4);
    // The length is given because the text would otherwise end at the NUL: 9 bytes for
    // "setup.exe", 1 for the NUL and 4 for ".txt" make 14.
    QTest::newRow("NUL in a file name") << QString::fromUtf8("setup.exe\0.txt", 14);
}

void TestUpdatePackage::escapingEntriesWriteNothing()
{
    QFETCH(QString, entry);
    TempProgramFolder folder;
    // The program folder sits one level down, so that its parent is still the test's own.
    QVERIFY(QDir().mkpath(folder.filePath("program")));
    const QString destination = folder.filePath("program/Client_Setup");
    const QString zip = folder.filePath("program/Client_Setup.zip");
    // The zip library writes names as C strings: a NUL goes in through a stand-in byte of the same length.
    QString written = entry;
    written.replace(QChar(0), QLatin1Char('\x01'));
    // The harmless entry comes first: an unpacking that wrote files while still checking names
    // would leave "good.exe" behind, and the last check would find it.
    QVERIFY(UpdateFixtures::WriteZip(zip, { { "good.exe", "good" }, { written, "evil" } }));
    // True only for the rows with a NUL. The file is closed at the end of this block, so the
    // patched bytes are on disk before the unpacking reads them.
    if (written != entry) {
        QFile file(zip);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count(written.toUtf8()), 2); // the local header and the central directory
        // Both names have the same length, so the offsets and name lengths in the archive still
        // hold, and the entry's checksum covers its contents, not its name.
        bytes.replace(written.toUtf8(), entry.toUtf8());
        // Reading left the position at the end. Going back to the start overwrites the whole file,
        // and with the size unchanged no old bytes stay behind it.
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
    }

    QVERIFY(!Update::CCompressClient::ExtractZip(zip, destination));
    // Nothing was written, inside or outside.
    QCOMPARE(FilesBelow(folder.path()), QStringList({ "program/Client_Setup.zip" }));
}

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(TestUpdatePackage)
#include "test_update_package.moc"
