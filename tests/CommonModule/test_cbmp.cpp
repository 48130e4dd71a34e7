/*
 * Checks the heat map renderer from outside by comparing its output with stored pictures, with
 * values worked out here by simpler means, and with the refusals expected for bad input. A typical
 * test loads a grid and a background, passes both through Render, then reads the 32-bit result
 * from GetImageData or saves it and compares the files. Rendering rewrites the grid in place, so
 * tests that need the original values keep a copy or load the case again. The grid size is set
 * through a static call and is shared by all renderers, which is why Render sets it before each
 * run.
 */
#include "CommonModule/CBmp.h"

#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

// A file that can't be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to check the result.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QStringLiteral accepts only a string literal, so the build has to define HEATMAP_DATA_DIR with
// its quotes.
QString DataPath(const QString &name) { return QDir(QStringLiteral(HEATMAP_DATA_DIR)).filePath(name); }

// One stored test case: the grid is held as bytes because rendering changes it, while the two
// pictures stay as paths because they are read by path later.
struct GoldenCase
{
    QByteArray grid;
    int gridWidth = 0;
    int gridHeight = 0;
    QString background;
    QString expected;
};

// The grid size is part of the file name: "upscale" with 9 and 7 reads upscale_9x7.grid,
// upscale_bg.bmp and upscale_expected.bmp. A wrong size therefore shows up as an empty grid.
GoldenCase LoadCase(const QString &name, int gridWidth, int gridHeight)
{
    GoldenCase c;
    c.grid = ReadAll(DataPath(QStringLiteral("%1_%2x%3.grid").arg(name).arg(gridWidth).arg(gridHeight)));
    c.gridWidth = gridWidth;
    c.gridHeight = gridHeight;
    c.background = DataPath(name + QStringLiteral("_bg.bmp"));
    c.expected = DataPath(name + QStringLiteral("_expected.bmp"));
    return c;
}

// Returns the background path on success and an empty string on refusal. The grid is taken by
// non-const reference because the renderer writes the stretched values back into it; data()
// detaches first, so a QByteArray copied earlier keeps the old values.
QString Render(CBmp &bmp, const QString &background, QByteArray &grid, int gridWidth, int gridHeight)
{
    bmp.SetBackgroundPath(background);
    CBmp::SetGridSize(gridWidth, gridHeight);
    return bmp.RenderHeatMap(reinterpret_cast<unsigned char *>(grid.data()));
}

// Overwrites four bytes in place without a range check, so the array must already reach offset +
// 4. data() detaches, which leaves other arrays sharing the same bytes unchanged.
void PutLe32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar *>(bytes.data()) + offset);
}

void PutLe16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar *>(bytes.data()) + offset);
}

// A 24-bit picture of one colour.
QString WritePlainBackground(const TempProgramFolder &folder, const QString &name, int width, int height)
{
    // Rows are padded to a multiple of four bytes: 257 pixels take 771 bytes and a stride of 772.
    // The padding stays zero from the vector's initial fill.
    const int stride = CBmp::RowStride(width, 24);
    std::vector<unsigned char> pixels(size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *px = pixels.data() + y * stride + x * 3;
            // Bytes lie in the order blue, green, red; three different values would reveal swapped
            // channels.
            px[0] = 1;
            px[1] = 2;
            px[2] = 3;
        }
    const QString path = folder.filePath(name);
    // A failed write gives an empty path, which the renderer refuses, so the caller's check on the
    // render result also catches it.
    return CBmp::WriteBmp(path.toLocal8Bit().constData(), pixels.data(), width, height, 24) ? path : QString();
}

// The 113th smallest of the 225 values around (x, y), sorted the plain way.
int ReferenceMedian(const std::vector<int> &plane, int width, int x, int y)
{
    // 15 rows of 15 values. Nothing is clipped at the borders, so the caller must keep x and y at
    // least 7 away from every edge.
    std::array<int, 225> window;
    int n = 0;
    for (int dy = -7; dy <= 7; ++dy)
        for (int dx = -7; dx <= 7; ++dx)
            window[n++] = plane[(y + dy) * width + x + dx];
    // Index 112 counts from zero, leaving 112 values on either side. nth_element puts the right
    // value there without sorting the rest.
    std::nth_element(window.begin(), window.begin() + 112, window.end());
    return window[112];
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. The tests create their own CBmp, so no result passes from one to
// another; only the static grid size does.
class TestCBmp : public QObject
{
    Q_OBJECT
private slots:
    void goldenPictures_data();
    void goldenPictures();
    void oneRendererForPicturesOfDifferentSizes();
    void paletteShowsThroughAtZeroOpacity();
    void medianMatchesPlainSorting();
    void gridWithoutContrastLeavesPictureUntouched_data();
    void gridWithoutContrastLeavesPictureUntouched();
    void stretchSpreadsGridOverFullRange();
    void damagedBackgroundIsRefused_data();
    void damagedBackgroundIsRefused();
    void failedRenderLeavesNoStaleResult();
    void unusableGridIsRefused();
    void largerInfoHeaderIsReadFromDeclaredOffset();
    void eightBitFileHasGreyPalette();
    void writeRefusesWhatItCannotWrite();
    void saveResultNeedsPathAndResult();
};

// The name column is also the file name prefix, so a new row needs its three data files. The
// filter needs a full 15 x 15 window, hence no filtering at a height of 14, while the 41 x 33
// "upscale" picture has 27 x 19 filtered pixels.
void TestCBmp::goldenPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("gridHeight");
    // Same size as the picture, 23 pixels wide (row padding), too low for the median filter.
    QTest::newRow("palette") << "palette" << 23 << 14;
    // Stretched 40..200 grid, scaled up onto an odd-width picture, filtered inside a 7-pixel border.
    QTest::newRow("upscale") << "upscale" << 9 << 7;
    // A grid larger than the picture.
    QTest::newRow("downscale") << "downscale" << 50 << 40;
    // Noise only doubled in size: the median jumps far from one pixel to the next.
    QTest::newRow("rough") << "rough" << 32 << 20;
}

void TestCBmp::goldenPictures()
{
    QFETCH(QString, name);
    QFETCH(int, gridWidth);
    QFETCH(int, gridHeight);
    GoldenCase golden = LoadCase(name, gridWidth, gridHeight);
    // The renderer gets a bare pointer without a length, so a short or missing grid file has to
    // stop the test here, before it is read past its end.
    QCOMPARE(golden.grid.size(), gridWidth * gridHeight);
    const QByteArray expected = ReadAll(golden.expected);
    QVERIFY(!expected.isEmpty());

    TempProgramFolder folder;
    CBmp bmp;
    QCOMPARE(Render(bmp, golden.background, golden.grid, gridWidth, gridHeight), golden.background);

    const QByteArray written = folder.filePath("written.bmp").toLocal8Bit();
    QVERIFY(CBmp::WriteBmp(written.constData(), bmp.GetImageData(), bmp.GetWidth(), bmp.GetHeight(), 32));
    const QByteArray actual = ReadAll(QString::fromLocal8Bit(written));
    // Must come before std::mismatch, which reads as many bytes from the second range as the first
    // one holds.
    QCOMPARE(actual.size(), expected.size());
    const auto mismatch = std::mismatch(actual.cbegin(), actual.cend(), expected.cbegin());
    if (mismatch.first != actual.cend()) {
        // The pixel number in the message assumes 54 header bytes and 4 bytes a pixel: byte 62 is
        // pixel 2. A difference inside the headers gives zero or a negative number, such as -11
        // for byte 10.
        const int at = int(mismatch.first - actual.cbegin());
        QFAIL(qPrintable(QStringLiteral("first difference at byte %1 (pixel %2): %3 instead of %4")
                             .arg(at)
                             .arg((at - 54) / 4)
                             .arg(quint8(*mismatch.first))
                             .arg(quint8(*mismatch.second))));
    }

    // Saving goes through the same writer.
    bmp.SaveResult(folder.filePath("saved.bmp"));
    QCOMPARE(folder.readFile("saved.bmp"), expected);
}

void TestCBmp::oneRendererForPicturesOfDifferentSizes()
{
    // Working memory carries over between renders; nothing of a larger picture may leak into a
    // smaller one (the blank bands along the top and right edges in particular).
    struct Step
    {
        const char *name;
        int gridWidth, gridHeight;
    };
    // Each picture comes up twice, the second time after a different predecessor: "upscale" first
    // on a fresh renderer and then after "palette", "palette" after "downscale" and then after
    // "upscale".
    const Step steps[] = { { "upscale", 9, 7 }, { "downscale", 50, 40 }, { "palette", 23, 14 }, { "upscale", 9, 7 },
        { "palette", 23, 14 }, { "downscale", 50, 40 } };
    TempProgramFolder folder;
    CBmp bmp;
    for (const Step &step : steps) {
        // Loaded anew for each step, because the previous render of the same case has stretched
        // its own copy of the grid.
        GoldenCase golden = LoadCase(step.name, step.gridWidth, step.gridHeight);
        QCOMPARE(Render(bmp, golden.background, golden.grid, step.gridWidth, step.gridHeight), golden.background);
        bmp.SaveResult(folder.filePath("out.bmp"));
        QVERIFY2(folder.readFile("out.bmp") == ReadAll(golden.expected), step.name);
    }
}

void TestCBmp::paletteShowsThroughAtZeroOpacity()
{
    GoldenCase golden = LoadCase("palette", 23, 14);
    // Shares its bytes with golden.grid until Render detaches that one, so the lookup below works
    // on the values as loaded.
    const QByteArray grid = golden.grid;
    CBmp bmp;
    QVERIFY(!Render(bmp, golden.background, golden.grid, 23, 14).isEmpty());
    // Blends the finished render again without a new RenderHeatMap call. At zero opacity the
    // background no longer contributes where there is heat, so the palette colours can be compared
    // exactly.
    QVERIFY(bmp.SetOpacity(0.0f));

    std::vector<unsigned char> background;
    int width = 0, height = 0, bits = 0;
    QVERIFY(CBmp::ReadBmp(golden.background.toLocal8Bit().constData(), background, width, height, bits));
    QCOMPARE(width, 23);
    // 23 pixels take 69 bytes, padded to 72. The background lookups below rely on this number.
    QCOMPARE(CBmp::RowStride(width, 24), 72);

    // Grid and picture share their size, so the visible cells (all but the top row and the last
    // column) are copied unchanged: cell (row j, column i) is pixel (i, 13 - j) of the bottom-up picture.
    auto pixelOf = [&](int grey) {
        for (int j = 1; j < 14; ++j)
            for (int i = 0; i < 22; ++i)
                if (quint8(grid[j * 23 + i]) == grey)
                    return QPoint(i, 13 - j);
        // No visible cell holds this grey; a negative x lets the caller report which value is
        // absent.
        return QPoint(-1, -1);
    };
    struct Entry
    {
        int grey, r, g, b;
    };
    // Values on both sides of each join between colour ranges. Up to 153 one channel moves by 5
    // per grey step: 6 gives green 30, 51 gives 255, 52 lowers blue to 250 and 103 raises red to
    // 5. Above that green falls about half as fast, from 251 at 154 to 0 at 255.
    const Entry entries[] = { { 6, 0, 30, 255 }, { 51, 0, 255, 255 }, { 52, 0, 255, 250 }, { 102, 0, 255, 0 },
        { 103, 5, 255, 0 }, { 153, 255, 255, 0 }, { 154, 255, 251, 0 }, { 204, 255, 126, 0 }, { 205, 255, 124, 0 },
        { 255, 255, 0, 0 } };
    const unsigned char *result = bmp.GetImageData();
    for (const Entry &e : entries) {
        const QPoint p = pixelOf(e.grey);
        QVERIFY2(p.x() >= 0, qPrintable(QString::number(e.grey)));
        // The 32-bit result needs no row padding, so a row is exactly 23 * 4 bytes, unlike the
        // 72-byte rows of the background.
        const unsigned char *px = result + (p.y() * 23 + p.x()) * 4;
        QCOMPARE(QList<int>({ px[0], px[1], px[2], px[3] }), QList<int>({ e.b, e.g, e.r, 255 }));
    }
    // Grey 0..5 is no heat: the picture shows through unblended, even at zero opacity.
    for (int grey = 0; grey <= 5; ++grey) {
        const QPoint p = pixelOf(grey);
        const unsigned char *px = result + (p.y() * 23 + p.x()) * 4;
        const unsigned char *back = background.data() + p.y() * 72 + p.x() * 3;
        QCOMPARE(QList<int>({ px[0], px[1], px[2], px[3] }), QList<int>({ back[0], back[1], back[2], 255 }));
    }
}

// First records which pixel each grey value produces, then renders random grids and compares every
// pixel with the recorded one for the expected grey. The test thus needs no knowledge of the
// palette, though it can't tell greys 0 to 5 apart, as they all show the plain background.
void TestCBmp::medianMatchesPlainSorting()
{
    // At zero opacity over a plain picture every grey value shows as a pixel of its own (grey
    // 0..5 as the picture). One row of all 256 values, too low for the median, gives that pixel.
    TempProgramFolder folder;
    CBmp bmp;
    // The call reports false because there is no picture to blend, yet the renderer keeps the
    // value for later renders.
    QVERIFY(!bmp.SetOpacity(0.0f)); // kept for the renders below; nothing to blend yet
    // 257 x 2 rather than 256 x 1, because the resize blanks the last column and the top row. The
    // ramp contains 0 and 255, so the stretch doesn't alter it.
    QByteArray ramp(257 * 2, '\0');
    for (int v = 0; v < 256; ++v)
        ramp[257 + v] = char(v); // grid row 1: the picture's bottom row
    const QString rampBackground = WritePlainBackground(folder, "ramp.bmp", 257, 2);
    QVERIFY(!Render(bmp, rampBackground, ramp, 257, 2).isEmpty());
    std::array<quint32, 256> pixelOfGrey;
    // Reading four bytes as one number lets a single comparison cover blue, green, red and alpha.
    // The bottom row comes first in memory, so value v is simply pixel v.
    for (int v = 0; v < 256; ++v)
        pixelOfGrey[v] = qFromLittleEndian<quint32>(bmp.GetImageData() + v * 4);

    // Grid and picture share their size: the stretch leaves a grid holding 0 and 255 as it is, and
    // the resize copies it except for the top row and the last column, which become 0. Widths on
    // both sides of the sizes that change how many columns are worked on together.
    struct Size
    {
        int width, height;
    };
    // A width w leaves w - 14 filtered columns: 29, 30 and 31 give 15, 16 and 17; 45 to 47 give 31
    // to 33; 77 to 79 give 63 to 65. The 15 x 15 picture has a single filtered pixel, at (7, 7).
    const Size sizes[] = { { 15, 15 }, { 20, 18 }, { 29, 16 }, { 30, 15 }, { 31, 20 }, { 45, 17 }, { 46, 16 },
        { 47, 23 }, { 61, 19 }, { 77, 30 }, { 78, 21 }, { 79, 24 }, { 101, 40 } };
    // A fixed seed repeats the same grids on every run, so a failure can be reproduced with the
    // same standard library; the distributions may map the numbers differently in another one.
    std::mt19937 random(20261217);
    for (const Size &size : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            const int w = size.width, h = size.height;
            QByteArray grid(w * h, '\0');
            std::uniform_int_distribution<int> byte(0, 255), step(-3, 3), level(0, 3);
            int smooth = byte(random);
            for (int i = 0; i < w * h; ++i) {
                smooth = std::clamp(smooth + step(random), 0, 255);
                // Noise (the median jumps), a slow walk (it moves by a value or two) and a few
                // plateaus (long runs of equal values).
                grid[i] = char(kind == 0 ? byte(random) : kind == 1 ? smooth : level(random) * 85);
            }
            // Having both 0 and 255 in the grid keeps the stretch from changing any value. The two
            // cells lie in the top row, which the resize blanks, so they don't disturb the
            // expected picture.
            grid[0] = char(0);
            grid[1] = char(255);

            std::vector<int> plane(size_t(w) * h, 0); // bottom-up, as the renderer sees it
            // Stops one short in both directions, leaving the top row and last column at 0. These
            // zeros still count in the median: the window of a pixel at x = w - 8 reaches column w
            // - 1.
            for (int y = 0; y < h - 1; ++y)
                for (int x = 0; x < w - 1; ++x)
                    plane[y * w + x] = quint8(grid[(h - 1 - y) * w + x]);

            const QString background = WritePlainBackground(folder, "plain.bmp", w, h);
            QVERIFY(!Render(bmp, background, grid, w, h).isEmpty());
            QVERIFY(bmp.SetOpacity(0.0f));
            const unsigned char *result = bmp.GetImageData();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // True where the whole window fits. In a 20 x 18 picture that is x from 7 to
                    // 12 and y from 7 to 10; the pixels around it show the unfiltered grid value.
                    const bool filtered = x >= 7 && x < w - 7 && y >= 7 && y < h - 7;
                    const int grey = filtered ? ReferenceMedian(plane, w, x, y) : plane[y * w + x];
                    if (qFromLittleEndian<quint32>(result + (y * w + x) * 4) != pixelOfGrey[grey])
                        QFAIL(qPrintable(QStringLiteral("%1 x %2, kind %3: pixel (%4, %5) is not grey %6")
                                             .arg(w)
                                             .arg(h)
                                             .arg(kind)
                                             .arg(x)
                                             .arg(y)
                                             .arg(grey)));
                }
        }
    }
}

void TestCBmp::gridWithoutContrastLeavesPictureUntouched_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("all zeros") << 0;
    QTest::newRow("one repeated value") << 77;
    QTest::newRow("all hot") << 255;
}

// A grid of one repeated value has no range to stretch and becomes all zeros, which counts as no
// heat, so the picture must come through unblended at the default opacity.
void TestCBmp::gridWithoutContrastLeavesPictureUntouched()
{
    QFETCH(int, value);
    const QString path = DataPath("upscale_bg.bmp");
    QByteArray grid(6 * 5, char(value));
    CBmp bmp;
    QCOMPARE(Render(bmp, path, grid, 6, 5), path);
    // The renderer writes into the caller's grid, so even 30 cells of 255 must read 0 afterwards.
    QCOMPARE(grid, QByteArray(30, '\0'));

    std::vector<unsigned char> background;
    int width = 0, height = 0, bits = 0;
    QVERIFY(CBmp::ReadBmp(path.toLocal8Bit().constData(), background, width, height, bits));
    QCOMPARE(bmp.GetWidth(), width);
    QCOMPARE(bmp.GetHeight(), height);
    const int stride = CBmp::RowStride(width, 24);
    const unsigned char *result = bmp.GetImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Channels 0 to 2 match the background's byte order; the fourth is alpha, which a
                // 24-bit picture lacks and the result sets to 255.
                const int expected = c == 3 ? 255 : background[y * stride + x * 3 + c];
                if (result[(y * width + x) * 4 + c] != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) changed").arg(x).arg(y)));
            }
}

void TestCBmp::stretchSpreadsGridOverFullRange()
{
    CBmp bmp;
    // Already 0..255: unchanged.
    GoldenCase full = LoadCase("palette", 23, 14);
    // Taken before the render, which works on the bytes of full.grid itself.
    const QByteArray before = full.grid;
    QVERIFY(!Render(bmp, full.background, full.grid, 23, 14).isEmpty());
    QCOMPARE(full.grid, before);

    // 40..200: the coolest cells become 0, the hottest 255, and the order is kept.
    GoldenCase narrow = LoadCase("upscale", 9, 7);
    const QByteArray original = narrow.grid;
    QVERIFY(!Render(bmp, narrow.background, narrow.grid, 9, 7).isEmpty());
    for (int i = 0; i < original.size(); ++i) {
        if (quint8(original[i]) == 40)
            QCOMPARE(quint8(narrow.grid[i]), quint8(0));
        if (quint8(original[i]) == 200)
            QCOMPARE(quint8(narrow.grid[i]), quint8(255));
        // Compares every pair of cells, so a swap anywhere in the range is noticed. Two different
        // values may still end up equal, hence <= and not <.
        for (int j = 0; j < original.size(); ++j)
            if (quint8(original[i]) < quint8(original[j]))
                QVERIFY(quint8(narrow.grid[i]) <= quint8(narrow.grid[j]));
    }
}

void TestCBmp::damagedBackgroundIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = ReadAll(DataPath("upscale_bg.bmp"));
    // 41 pixels take 123 bytes, padded to 124, in 33 rows after 54 header bytes. The patches and
    // the sizes claimed below depend on this layout.
    QVERIFY(good.size() == 54 + 33 * 124);
    // Works on a fresh copy each time, so a row carries its own damage and none from the rows
    // before it.
    auto patched = [&](auto patch) {
        QByteArray bytes = good;
        patch(bytes);
        return bytes;
    };

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("headers cut short") << good.left(40);
    QTest::newRow("pixels cut short") << good.left(good.size() - 1);
    QTest::newRow("not a bitmap") << patched([](QByteArray &b) { b[0] = 'X'; });
    QTest::newRow("core header") << patched([](QByteArray &b) { PutLe32(b, 14, 12); });
    QTest::newRow("zero width") << patched([](QByteArray &b) { PutLe32(b, 18, 0); });
    QTest::newRow("negative width") << patched([](QByteArray &b) { PutLe32(b, 18, quint32(-41)); });
    QTest::newRow("top-down rows") << patched([](QByteArray &b) { PutLe32(b, 22, quint32(-33)); });
    // 34 rows need 4216 bytes, but only 4092 follow the headers.
    QTest::newRow("more rows than data") << patched([](QByteArray &b) { PutLe32(b, 22, 34); });
    QTest::newRow("huge size claimed") << patched([](QByteArray &b) {
        // The pixels would take 48000 * 16000 = 768000000 bytes. That fits a 32-bit int, so an
        // overflow check alone doesn't catch it; the claim has to be held against the file's real
        // size.
        PutLe32(b, 18, 16000);
        PutLe32(b, 22, 16000);
    });
    QTest::newRow("size beyond any picture") << patched([](QByteArray &b) { PutLe32(b, 18, 0x7fffffff); });
    // 60 + 4092 is 4152, six bytes more than the file's 4146.
    QTest::newRow("pixels past the end") << patched([](QByteArray &b) { PutLe32(b, 10, 60); });
    QTest::newRow("pixels inside the headers") << patched([](QByteArray &b) { PutLe32(b, 10, 20); });
    // Added to the 4092 pixel bytes in 32 bits, this offset wraps round to 4076, which would look
    // like a place inside the file.
    QTest::newRow("offset far away") << patched([](QByteArray &b) { PutLe32(b, 10, 0xfffffff0u); });
    // 14 + 0xfffffff8 wraps to 6 in 32 bits, so a sum of that width would seem to end well before
    // the pixels.
    QTest::newRow("info header size overflows") << patched([](QByteArray &b) { PutLe32(b, 14, 0xfffffff8u); });
    QTest::newRow("run-length compressed") << patched([](QByteArray &b) { PutLe32(b, 30, 1); });
    QTest::newRow("12 bits a pixel") << patched([](QByteArray &b) { PutLe16(b, 28, 12); });
    QTest::newRow("two planes") << patched([](QByteArray &b) { PutLe16(b, 26, 2); });

    // Well-formed, but not a 24-bit picture.
    const QByteArray pixels(16 * 3 * 4, '\x40');
    TempProgramFolder folder;
    const QByteArray grey = folder.filePath("grey.bmp").toLocal8Bit();
    // The buffer is sized for the 32-bit picture, 16 * 4 * 3 = 192 bytes; the 8-bit one uses just
    // the first 48.
    QVERIFY(CBmp::WriteBmp(grey.constData(), reinterpret_cast<const unsigned char *>(pixels.constData()), 16, 3, 8));
    QTest::newRow("8 bits a pixel") << ReadAll(QString::fromLocal8Bit(grey));
    const QByteArray rgba = folder.filePath("rgba.bmp").toLocal8Bit();
    QVERIFY(CBmp::WriteBmp(rgba.constData(), reinterpret_cast<const unsigned char *>(pixels.constData()), 16, 3, 32));
    QTest::newRow("32 bits a pixel") << ReadAll(QString::fromLocal8Bit(rgba));
}

void TestCBmp::damagedBackgroundIsRefused()
{
    QFETCH(QByteArray, file);
    TempProgramFolder folder;
    const QString path = folder.writeFile("background.bmp", file);
    // The grid is usable and has contrast, so a refusal can only come from the picture. The
    // explicit length fixes it at the six cells of a 3 x 2 grid.
    QByteArray grid("\x10\x80\xf0\x20\x40\x60", 6);
    CBmp bmp;
    QCOMPARE(Render(bmp, path, grid, 3, 2), QString());
    QVERIFY(!bmp.GetImageData());
    QCOMPARE(bmp.GetWidth(), 0);
    QCOMPARE(bmp.GetHeight(), 0);
}

void TestCBmp::failedRenderLeavesNoStaleResult()
{
    TempProgramFolder folder;
    GoldenCase golden = LoadCase("upscale", 9, 7);
    CBmp bmp;
    QVERIFY(!Render(bmp, golden.background, golden.grid, 9, 7).isEmpty());
    QVERIFY(bmp.GetImageData());

    // A larger picture that is not 24-bit: blending the old colour map over it, or writing the old
    // result with the new size, would read past the old buffers.
    const QByteArray pixels(64 * 48, '\x20');
    const QByteArray grey = folder.filePath("grey.bmp").toLocal8Bit();
    QVERIFY(CBmp::WriteBmp(grey.constData(), reinterpret_cast<const unsigned char *>(pixels.constData()), 64, 48, 8));
    // The first result holds 41 * 33 * 4 = 5412 bytes, while a 64 x 48 one would need 12288. The
    // renderer must therefore drop the old result rather than pair it with the new size.
    QCOMPARE(Render(bmp, QString::fromLocal8Bit(grey), golden.grid, 9, 7), QString());
    QVERIFY(!bmp.GetImageData());
    QVERIFY(!bmp.SetOpacity(0.5f));
    // With the result gone the save must do nothing, and the absence of the file is the proof.
    bmp.SaveResult(folder.filePath("stale.bmp"));
    QVERIFY(!QFile::exists(folder.filePath("stale.bmp")));

    // Missing and unset backgrounds fail the same way.
    QCOMPARE(Render(bmp, folder.filePath("missing.bmp"), golden.grid, 9, 7), QString());
    QCOMPARE(Render(bmp, QString(), golden.grid, 9, 7), QString());
    // And the renderer recovers with the next good picture.
    QCOMPARE(Render(bmp, golden.background, golden.grid, 9, 7), golden.background);
    QCOMPARE(bmp.GetWidth(), 41);
}

void TestCBmp::unusableGridIsRefused()
{
    const QString path = DataPath("upscale_bg.bmp");
    QByteArray grid(16, '\x33');
    CBmp bmp;
    QCOMPARE(Render(bmp, path, grid, 0, 0), QString());
    QCOMPARE(Render(bmp, path, grid, 4, 0), QString());
    // Two negative sides multiply to a positive cell count; still no grid.
    QCOMPARE(Render(bmp, path, grid, -2, -3), QString());
    bmp.SetBackgroundPath(path);
    // Set up by hand because Render takes a reference and can't pass a null grid. Path and size
    // are valid here, so the null pointer is the sole reason for refusal.
    CBmp::SetGridSize(4, 4);
    QCOMPARE(bmp.RenderHeatMap(nullptr), QString());
    // A refusal must come before the stretch: a grid of one repeated value that got that far would
    // have been turned into zeros.
    QCOMPARE(grid, QByteArray(16, '\x33'));
    QVERIFY(!bmp.GetImageData());
}

void TestCBmp::largerInfoHeaderIsReadFromDeclaredOffset()
{
    // Many tools write a 124-byte info header; the pixels then start at 138, not 54.
    const QByteArray good = ReadAll(DataPath("upscale_bg.bmp"));
    // Builds the longer header from the 54 known bytes and 84 zero bytes: 14 for the file header
    // plus 124 makes 138. Both the pixel offset and the header size are then patched to agree with
    // that.
    QByteArray v5 = good.left(54);
    v5.append(QByteArray(84, '\0'));
    PutLe32(v5, 10, 138);
    PutLe32(v5, 14, 124);
    v5.append(good.mid(54));

    TempProgramFolder folder;
    const QString path = folder.writeFile("v5.bmp", v5);
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, bits = 0;
    QVERIFY(CBmp::ReadBmp(path.toLocal8Bit().constData(), pixels, width, height, bits));
    QCOMPARE(width, 41);
    QCOMPARE(height, 33);
    QCOMPARE(bits, 24);
    // The comparison includes row padding, so ReadBmp must hand back the rows as stored, neither
    // repacked nor turned upside down.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(pixels.data()), int(pixels.size())), good.mid(54));
}

void TestCBmp::eightBitFileHasGreyPalette()
{
    TempProgramFolder folder;
    // 3 pixels a row: 3 bytes padded to 4.
    const unsigned char pixels[] = { 1, 2, 3, 0, 4, 5, 6, 0 };
    const QByteArray path = folder.filePath("grey.bmp").toLocal8Bit();
    QVERIFY(CBmp::WriteBmp(path.constData(), pixels, 3, 2, 8));

    const QByteArray file = ReadAll(QString::fromLocal8Bit(path));
    // The palette has 256 entries of 4 bytes, 1024 in all, which puts the pixels at 54 + 1024 =
    // 1078 and the end of the file at 1086.
    QCOMPARE(file.size(), 54 + 1024 + 8);
    const uchar *h = reinterpret_cast<const uchar *>(file.constData());
    QCOMPARE(file.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(h + 2), 1086u);
    QCOMPARE(qFromLittleEndian<quint32>(h + 10), 1078u);
    QCOMPARE(qFromLittleEndian<quint32>(h + 14), 40u);
    QCOMPARE(qFromLittleEndian<qint32>(h + 18), 3);
    QCOMPARE(qFromLittleEndian<qint32>(h + 22), 2);
    QCOMPARE(qFromLittleEndian<quint16>(h + 26), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(h + 28), quint16(8));
    QCOMPARE(qFromLittleEndian<quint32>(h + 34), 8u);
    // Entry 200 is 0xc8 in blue, green and red with a zero fourth byte. The length is given
    // because that zero would otherwise end the string early.
    QCOMPARE(file.mid(54 + 4 * 200, 4), QByteArray("\xc8\xc8\xc8\x00", 4));
    QCOMPARE(file.right(8), QByteArray(reinterpret_cast<const char *>(pixels), 8));

    std::vector<unsigned char> read;
    int width = 0, height = 0, bits = 0;
    QVERIFY(CBmp::ReadBmp(path.constData(), read, width, height, bits));
    QCOMPARE(width, 3);
    QCOMPARE(height, 2);
    QCOMPARE(bits, 8);
    // Reading skips the palette and returns the padded rows, so the eight bytes come back exactly
    // as they were passed in.
    QCOMPARE(std::vector<unsigned char>(pixels, pixels + 8), read);
}

void TestCBmp::writeRefusesWhatItCannotWrite()
{
    TempProgramFolder folder;
    const unsigned char pixels[16] = {};
    const QByteArray path = folder.filePath("out.bmp").toLocal8Bit();
    QVERIFY(!CBmp::WriteBmp(path.constData(), nullptr, 2, 2, 32));
    QVERIFY(!CBmp::WriteBmp(path.constData(), pixels, 0, 2, 32));
    QVERIFY(!CBmp::WriteBmp(path.constData(), pixels, 2, 2, 12));
    // The arguments have to be checked before the file is opened, or a refused call would leave an
    // empty file behind.
    QVERIFY(!QFile::exists(QString::fromLocal8Bit(path)));
    // The writer isn't expected to create missing folders; it reports failure instead.
    const QByteArray unreachable = folder.filePath("no/such/folder/out.bmp").toLocal8Bit();
    QVERIFY(!CBmp::WriteBmp(unreachable.constData(), pixels, 2, 2, 32));
}

void TestCBmp::saveResultNeedsPathAndResult()
{
    TempProgramFolder folder;
    CBmp bmp;
    bmp.SaveResult(folder.filePath("early.bmp"));
    QVERIFY(!QFile::exists(folder.filePath("early.bmp")));

    GoldenCase golden = LoadCase("palette", 23, 14);
    QVERIFY(!Render(bmp, golden.background, golden.grid, 23, 14).isEmpty());
    bmp.SaveResult(QString());
    // Lists the whole folder, since a save without a path has no file name to look for. This has
    // to run before late.bmp is written.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    bmp.SaveResult(folder.filePath("late.bmp"));
    // Also shows that the refused save left the result intact.
    QCOMPARE(folder.readFile("late.bmp"), ReadAll(golden.expected));
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCBmp)
#include "test_cbmp.moc"
