/*
 * Feeds ordinary and hostile names, addresses and picture bytes to the helpers that handle input
 * from outside, using tables of rows with the result expected. initTestCase makes a temporary
 * program folder and writes the platform address into its configuration, which the token rows rely
 * on. Names are reduced, joined to a folder and checked for staying in it. Addresses are compared
 * by origin, which decides whether the token goes along. Pictures pass through three decoding
 * routes that must agree on what to accept.
 */
#include "TempProgramFolder.h"

#include "Browser/PictureDownload.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/OutsidePicture.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SafePath.h"
#include "DownCenter/SetPicWaterMask.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QtTest>

#include <memory>

class TestUntrustedInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void safeFileName_data();
    void safeFileName();
    void joinInsideKeepsHostileNamesInTheFolder_data();
    void joinInsideKeepsHostileNamesInTheFolder();
    void isInside_data();
    void isInside();

    void sameOrigin_data();
    void sameOrigin();
    void tokenOnlyForThePlatform_data();
    void tokenOnlyForThePlatform();

    void picturesOnlyInTheFormatsMeant_data();
    void picturesOnlyInTheFormatsMeant();

private:
    // Made in initTestCase, which Qt Test runs before any data function, so the later tests and
    // tables can use it. It lives as long as the test object.
    std::unique_ptr<TempProgramFolder> m_folder;
};

void TestUntrustedInput::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=https://platform.example.com\n");
    // Confirms that LocalConfig reads the file just written; otherwise the token rows would be
    // compared with some other platform address.
    QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), QStringLiteral("https://platform.example.com"));
}

void TestUntrustedInput::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reduced");

    // Ordinary names, including the client's own formats, pass unchanged.
    QTest::newRow("plain") << "report"
                           << "report";
    QTest::newRow("time stamped") << "shop_2024-03-01_08-00-00.zip"
                                  << "shop_2024-03-01_08-00-00.zip";
    QTest::newRow("chinese") << QString::fromUtf8("滞留记录_2024-03-01_08-00-00.zip")
                             << QString::fromUtf8("滞留记录_2024-03-01_08-00-00.zip");
    QTest::newRow("inner blank") << "north shop"
                                 << "north shop";
    QTest::newRow("single inner dot") << "a.b.c"
                                      << "a.b.c";

    // Hostile ones lose every way out of the folder.
    QTest::newRow("parent") << ".."
                            << "";
    QTest::newRow("dots only") << "...."
                               << "";
    QTest::newRow("current") << "."
                             << "";
    // The result fits three rules together: slashes become underscores, giving ".._.._etc_passwd",
    // dot runs shrink to one dot, giving "._._etc_passwd", and the leading dot goes.
    QTest::newRow("traversal") << "../../etc/passwd"
                               << "_._etc_passwd";
    QTest::newRow("windows traversal") << "..\\..\\Windows\\win.ini"
                                       << "_._Windows_win.ini";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "_etc_passwd";
    // Colon and backslash are replaced one for one, hence two underscores in a row.
    QTest::newRow("drive") << "C:\\boot.ini"
                           << "C__boot.ini";
    QTest::newRow("unc") << "\\\\server\\share\\x"
                         << "__server_share_x";
    QTest::newRow("dot run inside") << "a..b"
                                    << "a.b";
    // Windows drops trailing dots and blanks from file names, so a name that kept them could end
    // up as a different file.
    QTest::newRow("trailing dots and blanks") << "name. . "
                                              << "name";
    QTest::newRow("hidden file") << ".bashrc"
                                 << "bashrc";
    QTest::newRow("refused characters") << "a*b?c\"d<e>f|g"
                                        << "a_b_c_d_e_f_g";
    // The zero character is appended separately because a C string literal would end at it.
    QTest::newRow("control characters") << QString("a\nb\tc") + QChar(0) + "d" + QChar(0x7f) << "a_b_c_d_";
    // U+2028 lies far above the ASCII control characters, so a check of that range alone would let
    // it through.
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b"
                                    << "a_b";
    // U+202E makes the text after it display from right to left, so this program would look like
    // "evilexe.jpg" to the user.
    QTest::newRow("bidi override") << QString("evil") + QChar(0x202e) + "gpj.exe"
                                   << "evil_gpj.exe";
    QTest::newRow("device name") << "CON"
                                 << "_CON";
    // Windows reserves device names in any letter case and also with a suffix, so "nul.txt" needs
    // the underscore as much as "CON" does.
    QTest::newRow("device name with suffix") << "nul.txt"
                                             << "_nul.txt";
    QTest::newRow("com port") << "COM1"
                              << "_COM1";
    // Only a whole device name counts; one that merely begins with CON stays as it is.
    QTest::newRow("not a device") << "CONTRACT.xlsx"
                                  << "CONTRACT.xlsx";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUntrustedInput::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, reduced);
    QCOMPARE(SafePath::SafeFileName(name), reduced);
}

void TestUntrustedInput::joinInsideKeepsHostileNamesInTheFolder_data()
{
    // The rows give no expected name, because the test asks only where the resulting path lies.
    QTest::addColumn<QString>("name");
    QTest::newRow("traversal") << "../../escaped";
    QTest::newRow("absolute") << "/tmp/escaped";
    QTest::newRow("backslashes") << "..\\..\\escaped";
    QTest::newRow("mixed") << "./../a/../../escaped";
    // Contains no real slash, but would climb out if something on the way decoded %2f.
    QTest::newRow("dot dot slash prefix") << "..%2f..%2fescaped";
    QTest::newRow("ordinary") << "plain.txt";
}

void TestUntrustedInput::joinInsideKeepsHostileNamesInTheFolder()
{
    QFETCH(QString, name);
    const QString folder = m_folder->filePath("exports");
    // Opening a file does not create missing folders. mkpath also succeeds when the folder is
    // already there, so each row can call it.
    QVERIFY(QDir().mkpath(folder));
    const QString path = SafePath::JoinInside(folder, name);
    QVERIFY(!path.isEmpty());
    QVERIFY2(SafePath::IsInside(folder, path), qPrintable(path));
    // The file really lands in the folder, as its direct entry.
    QFile file(path);
    // Opening for writing creates the file, which the canonical path below needs: Qt returns an
    // empty string for a file that does not exist.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // canonicalPath gives the parent folder with links resolved. Comparing it with the folder also
    // rules out a subfolder, which IsInside would accept.
    QCOMPARE(QFileInfo(path).canonicalPath(), QFileInfo(folder).canonicalFilePath());
    QVERIFY(QFile::remove(path));

    // Nothing usable left of a name: no path at all.
    QVERIFY(SafePath::JoinInside(folder, ". .. ...").isEmpty());
    // Without a folder there must be no path, rather than one relative to the current directory.
    QVERIFY(SafePath::JoinInside(QString(), "name").isEmpty());
}

void TestUntrustedInput::isInside_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("child") << "/data/out"
                           << "/data/out/a.zip" << true;
    QTest::newRow("trailing slash folder") << "/data/out/"
                                           << "/data/out/a.zip" << true;
    QTest::newRow("grand child") << "/data/out"
                                 << "/data/out/x/a.zip" << true;
    // Inside means strictly below, so the folder does not contain itself.
    QTest::newRow("the folder itself") << "/data/out"
                                       << "/data/out" << false;
    // A bare text prefix would match here, so the comparison has to respect the separator after
    // the folder name.
    QTest::newRow("sibling with the same prefix") << "/data/out"
                                                  << "/data/outside/a.zip" << false;
    // Parent steps count before the comparison: this path means "/data/a.zip", while the next
    // row's resolves to "/data/out/a.zip" and is inside.
    QTest::newRow("climbs out") << "/data/out"
                                << "/data/out/../a.zip" << false;
    QTest::newRow("climbs back in") << "/data/out"
                                    << "/data/out/x/../a.zip" << true;
    QTest::newRow("empty path") << "/data/out"
                                << "" << false;
}

void TestUntrustedInput::isInside()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(SafePath::IsInside(folder, path), inside);
}

void TestUntrustedInput::sameOrigin_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("same");

    const QString base = QStringLiteral("https://platform.example.com");
    QTest::newRow("gateway path") << "https://platform.example.com/gateway/x?a=1" << base << true;
    // 443 is the default port of https, so writing it out does not change the origin.
    QTest::newRow("explicit default port") << "https://platform.example.com:443/gateway/x" << base << true;
    QTest::newRow("host letter case") << "https://PLATFORM.example.com/x" << base << true;
    // Only scheme, host and port make an origin; the path of the base has no say.
    QTest::newRow("base with path") << "https://platform.example.com/x" << base + "/web/" << true;
    QTest::newRow("base with own port") << "https://platform.example.com:8443/x" << base + ":8443" << true;
    QTest::newRow("plain http") << "http://platform.example.com/x" << base << false;
    QTest::newRow("other port") << "https://platform.example.com:8443/x" << base << false;
    QTest::newRow("base port, url default") << "https://platform.example.com/x" << base + ":8443" << false;
    // Begins with the whole base address as text, so a prefix comparison would wrongly accept it.
    QTest::newRow("lookalike suffix") << "https://platform.example.com.evil.net/x" << base << false;
    QTest::newRow("lookalike prefix") << "https://evilplatform.example.com/x" << base << false;
    QTest::newRow("sub domain") << "https://cdn.platform.example.com/x" << base << false;
    // DNS treats the trailing dot as the same host, yet the row expects a refusal: the host must
    // match as written, apart from letter case.
    QTest::newRow("trailing dot") << "https://platform.example.com./x" << base << false;
    QTest::newRow("homoglyph") << QString::fromUtf8("https://pl\xd0\xb0tform.example.com/x") << base << false;
    // Whatever stands before the @ is user information, so the real host here is evil.net.
    QTest::newRow("userinfo before other host") << "https://platform.example.com@evil.net/x" << base << false;
    // The host is the platform's, but an address that carries user information is refused all the
    // same.
    QTest::newRow("userinfo before platform") << "https://evil.net@platform.example.com/x" << base << false;
    QTest::newRow("user and password") << "https://u:p@platform.example.com/x" << base << false;
    // Browsers read a backslash as a slash while other parsers may not, so they can disagree about
    // the host; such an address is refused.
    QTest::newRow("backslash trick") << "https://platform.example.com\\@evil.net/x" << base << false;
    QTest::newRow("other scheme") << "ftp://platform.example.com/x" << base << false;
    QTest::newRow("file") << "file:///etc/passwd" << base << false;
    // An address without scheme and host has no origin of its own to compare.
    QTest::newRow("relative path only") << "/gateway/x" << base << false;
    QTest::newRow("scheme relative") << "//platform.example.com/x" << base << false;
    QTest::newRow("empty") << "" << base << false;
    QTest::newRow("no base") << "https://platform.example.com/x"
                             << "" << false;
}

void TestUntrustedInput::sameOrigin()
{
    QFETCH(QString, url);
    QFETCH(QString, base);
    QFETCH(bool, same);
    QCOMPARE(PlatformOrigin::IsSameOrigin(QUrl(url), QUrl(base)), same);
}

void TestUntrustedInput::tokenOnlyForThePlatform_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("relative");
    // An empty token in a row means that it must be withheld.
    QTest::addColumn<QString>("token");

    QTest::newRow("relative gateway path") << "/gateway/export/x" << true << "tok";
    QTest::newRow("absolute platform address") << "https://platform.example.com/gateway/x" << false << "tok";
    QTest::newRow("absolute elsewhere") << "https://evil.net/collect" << false << "";
    QTest::newRow("relative turned into userinfo") << "@evil.net/collect" << true << "";
    // Joined the same way, this keeps the host but changes the port from 443 to 8080, which is
    // another origin.
    QTest::newRow("relative turned into port") << ":8080/x" << true << "";
    // Here the joined text would make the host "platform.example.com.evil.net".
    QTest::newRow("relative turned into other host") << ".evil.net/x" << true << "";
    QTest::newRow("absolute taken as relative") << "https://evil.net/x" << true << "";
    QTest::newRow("path taken as absolute") << "/gateway/x" << false << "";
}

void TestUntrustedInput::tokenOnlyForThePlatform()
{
    QFETCH(QString, url);
    QFETCH(bool, relative);
    QFETCH(QString, token);
    QCOMPARE(PlatformOrigin::TokenFor(url, relative, QStringLiteral("tok")), token);
    // The resolved address and the token decision must agree, or a token could go with a request
    // to another host.
    QCOMPARE(PlatformOrigin::IsPlatformUrl(PlatformOrigin::Resolve(url, relative)), !token.isEmpty());
}

namespace {

const QColor kBlue(20, 40, 200);

// A failed save is not reported here; it would leave the bytes empty, which the test using the
// rows checks first.
QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage Filled(const QColor &colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The limits are loose because JPEG does not keep colours exactly: kBlue is at least 50 away from
// each of them.
bool IsBlue(const QColor &colour) { return colour.blue() > 150 && colour.red() < 80 && colour.green() < 100; }

} // namespace

void TestUntrustedInput::picturesOnlyInTheFormatsMeant_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");

    // A picture of the computer the client runs on, which a page must never get back.
    const QString local = m_folder->filePath("local.png");
    // The file has to exist, so that the SVG row is not refused merely because its picture is
    // missing. Red would also stand out from the blue expected elsewhere.
    QVERIFY(Filled(Qt::red).save(local));
    // The markup is put together in pieces so that the real path of local.png can stand in the
    // link.
    const QByteArray svg = QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" )")
        + R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="16" height="16">)"
        + R"(<image x="0" y="0" width="16" height="16" xlink:href=")" + QFile::encodeName(local) + R"("/></svg>)";

    QTest::newRow("jpeg") << Encoded(Filled(kBlue), "jpg") << true;
    QTest::newRow("png") << Encoded(Filled(kBlue), "png") << true;
    QTest::newRow("bmp") << Encoded(Filled(kBlue), "bmp") << true;
    // One blue pixel (Qt writes no GIF).
    QTest::newRow("gif") << QByteArray::fromHex(
        "474946383961010001008000000000ff0000002c00000000010001000002024401003b")
                         << true;
    QTest::newRow("svg drawing a local file") << svg << false;
    QTest::newRow("svg") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                       R"(<rect width="16" height="16" fill="blue"/></svg>)")
                         << false;
    // A well-formed icon that Qt wrote itself, so the refusal must come from its format and not
    // from damage.
    QTest::newRow("icon") << Encoded(Filled(kBlue), "ico") << false;
    // The length counts 11 header bytes and 3 colour bytes; the pixel has the same values as
    // kBlue.
    QTest::newRow("ppm") << QByteArray("P6\n1 1\n255\n\x14\x28\xc8", 14) << false;
    QTest::newRow("xpm") << QByteArray("/* XPM */\nstatic char *p[] = {\"1 1 1 1\", \". c #1428c8\", \".\"};\n")
                         << false;
    QTest::newRow("text") << QByteArray("not a picture") << false;
}

// Every place that decodes a picture from outside reads the formats meant and refuses the others, whatever
// name the bytes come under.
void TestUntrustedInput::picturesOnlyInTheFormatsMeant()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QVERIFY(!bytes.isEmpty());

    // Starts with a value no row expects, so the comparison passes only if FromData sets the
    // fault, on success too.
    OutsidePicture::Fault fault = OutsidePicture::Fault::TooLarge;
    const QImage image = OutsidePicture::FromData(bytes, 64, &fault);
    QCOMPARE(int(fault), int(read ? OutsidePicture::Fault::None : OutsidePicture::Fault::NotAPicture));
    QCOMPARE(image.isNull(), !read);
    if (read)
        QVERIFY2(IsBlue(image.pixelColor(0, 0)), qPrintable(image.pixelColor(0, 0).name()));

    // The title bar's pictures.
    QString error;
    const QImage shown = PictureDownload::Decode(bytes, PictureDownload::kMaxSide, QSize(), &error);
    QCOMPARE(shown.isNull(), !read);
    QCOMPARE(error, read ? QString() : PictureDownload::NotAPictureError());

    // The page's water-marked pictures, downloaded under a ".jpg" name (no text drawn: the colour shows).
    const QString path = m_folder->writeFile("download.jpg", bytes);
    // The error string is reused and still holds Decode's message after a refusal, so it is
    // compared with this route's own message or, on success, with an empty string.
    const QString marked = SetPicWaterMask::WaterMarkForPage(path, QString(), &error);
    QCOMPARE(error, read ? QString() : SetPicWaterMask::NotAPictureError());
    QCOMPARE(marked.isEmpty(), !read);
    // The result is a JPEG in Base64 whatever format came in, so it is decoded back before the
    // colour is checked.
    if (read)
        QVERIFY(IsBlue(QImage::fromData(QByteArray::fromBase64(marked.toLatin1()), "JPG").pixelColor(0, 0)));
    // The downloaded file must be gone after the call, whether the picture was accepted or
    // refused.
    QVERIFY(!QFile::exists(path));
}

// With Qt Gui linked this creates a GUI application object, so a machine without a display needs a
// platform plugin such as offscreen.
QTEST_MAIN(TestUntrustedInput)
#include "test_untrusted_input.moc"
