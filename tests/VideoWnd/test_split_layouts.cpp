/*
 * Exercises the split-layout code from the grid structure up to the dialog that edits it, as one
 * Qt Test class run by QTEST_MAIN. Small builders make expected layouts and their XML text. These
 * go through the parser or the store, and the results are compared cell by cell or as bytes. The
 * widget tests send mouse events to the editor, thumbnail button and slider, then read back
 * layouts, signals and painted pixels. The dialog tests join both halves: a store is filled from
 * temporary files first, the dialog is built on it, and memory, files and signals are checked
 * afterwards.
 */
#include "TempProgramFolder.h"
#include "VideoWnd/QCustomSplitDlg.h"
#include "VideoWnd/QEditSplitControl.h"
#include "VideoWnd/QSliderX.h"
#include "VideoWnd/QThumbSplitButton.h"
#include "VideoWnd/WndSplitFile.h"
#include "VideoWnd/WndSplitStore.h"
#include "VogGUI/Sim.h"
#include "vbl/DPrintLog.h"
#include "vbl/Sim.h"

#include <VogGUI/VogSpinBox.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

namespace {

// rows x cols single-cell panes.
WndSplitInfo Grid(int rows, int cols)
{
    // Only the first rows * cols cells are filled, in row-major order; the rest keep their default
    // values, which the comparisons with parsed tables count on. In Grid(2, 3), cell 5 is x = 2, y
    // = 1 and becomes { true, 5, 2, 1, 3, 2 }: right and bottom edges are exclusive.
    WndSplitInfo layout;
    layout.row = rows;
    layout.col = cols;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            layout.cell[y * cols + x] = WndSplitCell { true, y * cols + x, x, y, x + 1, y + 1 };
    layout.count = rows * cols;
    return layout;
}

// Makes the cells of [x1, x2) x [y1, y2) one pane.
WndSplitInfo Merged(WndSplitInfo layout, int x1, int y1, int x2, int y2)
{
    // The layout comes by value, so the caller's grid stays as it was. Merged(Grid(2, 3), 1, 0, 3,
    // 2) has head 0 * 3 + 1 = 1; cells 1, 2, 4 and 5 then all name head 1 and carry the same
    // rectangle, but only cell 1 is enabled.
    const int head = y1 * layout.col + x1;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            layout.cell[y * layout.col + x] = WndSplitCell { y * layout.col + x == head, head, x1, y1, x2, y2 };
    // Recounted rather than computed, since the rectangle may swallow earlier merged panes. The
    // rectangle must cover such panes whole: nothing here repairs cells left outside it that still
    // name an overwritten head.
    layout.count = layout.CountPanes();
    return layout;
}

// Compares every field, so it also pins down cells that are not enabled: covered cells must still
// carry their pane's rectangle, and cells past the grid must be all zero.
bool SameCell(const WndSplitCell &a, const WndSplitCell &b)
{
    return a.enable == b.enable && a.combine == b.combine && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2
        && a.y2 == b.y2;
}

// Every cell covered by exactly one rectangle pane headed by its top-left cell, count matching.
bool IsValidLayout(const WndSplitInfo &l)
{
    // The size limits come first because the loops below use row and col to index the cells. Cell
    // 0 must be enabled in a proper layout: it is the top-left corner of whichever pane covers it.
    if (l.row < 1 || l.row > 8 || l.col < 1 || l.col > 8 || l.count != l.CountPanes() || !l.cell[0].enable)
        return false;
    for (int i = 0; i < l.row * l.col; ++i) {
        const WndSplitCell &c = l.cell[i];
        const int x = i % l.col;
        const int y = i / l.col;
        // A cell's rectangle has to stay inside the grid and contain the cell itself. Returning
        // here also keeps the index arithmetic below within row * col.
        if (c.x1 < 0 || c.x2 > l.col || c.y1 < 0 || c.y2 > l.row || x < c.x1 || x >= c.x2 || y < c.y1 || y >= c.y2)
            return false;
        const int head = c.y1 * l.col + c.x1;
        // The head is worked out from the rectangle, not taken from the cell, so a wrong combine
        // value is caught as well as a second enabled cell in one pane.
        if (c.combine != head || c.enable != (i == head))
            return false;
        // Overlaps show up only here. If cell 0 claims (0,0)-(2,1) while cell 1 claims just
        // itself, each passes the checks above, but the walk over cell 0's rectangle finds that
        // cell 1 has x1 = 1 instead of 0.
        for (int py = c.y1; py < c.y2; ++py)
            for (int px = c.x1; px < c.x2; ++px) {
                const WndSplitCell &o = l.cell[py * l.col + px];
                if (o.x1 != c.x1 || o.y1 != c.y1 || o.x2 != c.x2 || o.y2 != c.y2)
                    return false;
            }
    }
    return true;
}

// The body is inserted as is, without escaping, so it must already be XML; tests use this to pass
// in comments, unknown elements and faulty entries.
QByteArray Document(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WndSplit>" + body + "</WndSplit>\n";
}

// Writes one Wnd per grid cell and no indentation, unlike the program's own writer. An empty
// layout gives a Split with no children, which still takes up a place in the table.
QByteArray SplitElement(const WndSplitInfo &l)
{
    QByteArray out
        = QStringLiteral("<Split row=\"%1\" col=\"%2\" count=\"%3\">").arg(l.row).arg(l.col).arg(l.count).toUtf8();
    for (int i = 0; i < l.row * l.col; ++i) {
        const WndSplitCell &c = l.cell[i];
        out += QStringLiteral("<Wnd id=\"%1\" enable=\"%2\" combine=\"%3\" x1=\"%4\" y1=\"%5\" x2=\"%6\" y2=\"%7\"/>")
                   .arg(i)
                   .arg(c.enable ? "true" : "false")
                   .arg(c.combine)
                   .arg(c.x1)
                   .arg(c.y1)
                   .arg(c.x2)
                   .arg(c.y2)
                   .toUtf8();
    }
    return out + "</Split>";
}

// Delivers the event straight to the widget and returns once it is handled, so the widget need not
// be shown and the result can be checked on the next line.
void SendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos = QPoint())
{
    // Follows Qt's convention: a move has no causing button, and buttons() describes the state
    // after the event, so it is empty for a release as well as for a move without dragging.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Point(QWidget *widget, const QPoint &pos) { SendMouse(widget, QEvent::MouseMove, pos); }

// Both events carry the default position (0, 0), not the place last pointed at. The editor tests
// therefore need a Point() first, and they rely on the editor acting on the segment highlighted by
// that move.
void Click(QWidget *widget)
{
    SendMouse(widget, QEvent::MouseButtonPress);
    SendMouse(widget, QEvent::MouseButtonRelease);
}

WndSplitInfo LayoutOf(const QEditSplitControl &editor)
{
    WndSplitInfo layout;
    editor.GetSplitInfo(&layout);
    return layout;
}

// Returns copies, so a test can keep the result while further clicks change the editor.
QVector<QEditSplitControl::Segment> SelectedSegments(const QEditSplitControl &editor)
{
    QVector<QEditSplitControl::Segment> selected;
    for (const QEditSplitControl::Segment &s : editor.Segments())
        if (s.selected)
            selected.append(s);
    return selected;
}

// grab() renders the widget without it being on screen. The position is used directly as an image
// pixel, which assumes a device pixel ratio of 1.
QColor PixelAt(QWidget *widget, const QPoint &pos) { return widget->grab().toImage().pixelColor(pos); }

// Whether a line drawn through pos shows the colour within a pixel of it.
bool DrawnNear(QWidget *widget, const QPoint &pos, const QColor &colour)
{
    // One rendering serves all nine probes. The position should be at least one pixel inside the
    // widget, or the probes leave the image.
    const QImage image = widget->grab().toImage();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(pos + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

// A store whose files live in the temporary program folder.
struct StoreFixture
{
    // Declared before the store so that it is destroyed after it: members go in reverse order, and
    // the folder outlives the store that uses it.
    TempProgramFolder folder;
    std::unique_ptr<WndSplitStore> store;

    void Open(const QByteArray &video = QByteArray(), const QByteArray &record = QByteArray())
    {
        // A null array means "no such file", which is not the same as an empty one: QByteArray("")
        // is not null and would create a file of zero bytes.
        if (!video.isNull())
            folder.writeFile(WndSplitStore::kVideoFileName, video);
        if (!record.isNull())
            folder.writeFile(WndSplitStore::kRecordFileName, record);
        // Built last so that both files are in place whenever the store reads them. The same
        // folder serves for reading and for saving.
        store.reset(new WndSplitStore(folder.path(), folder.path()));
    }
};

// A table whose custom entries 12..23 hold the given layouts (the rest empty).
QByteArray CustomTable(const QVector<WndSplitInfo> &custom)
{
    QByteArray body;
    for (int i = 0; i < WndSplitStore::kEntries; ++i) {
        // Negative for the entries before the custom ones, which get an empty layout. Entry 15
        // gives c = 3 and so custom[3]. Empty entries have to be written too, because a layout's
        // place in the file is its index.
        const int c = i - WndSplitStore::kFirstCustomEntry;
        body += SplitElement(c >= 0 && c < custom.size() ? custom[c] : WndSplitInfo());
    }
    return Document(body);
}

// The search goes through all descendants, so nested widgets are found by object name. A missing
// child ends the whole run with qFatal(): QVERIFY works by a plain return and cannot be used in a
// function that returns a value.
template <typename T> T *Child(QWidget *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

} // namespace

// Lets layouts travel through addColumn() and QFETCH as test data. It must stand outside the
// anonymous namespace and ahead of the first such use.
Q_DECLARE_METATYPE(WndSplitInfo)

class TestSplitLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. The process-wide store is filled
    // only once, so this test has to stay ahead of anything else that calls Instance().
    void instanceReadsFromWorkingFolder();
    void saveWritesTheFormatByteForByte();
    void lenientReading();
    // A slot ending in _data is not a test of its own; it supplies the rows for which the slot of
    // the same base name is run, once per row.
    void enableValues_data();
    void enableValues();
    void entriesThatOverrunTheGridAreRefused_data();
    void entriesThatOverrunTheGridAreRefused();
    void strayCellsAndCountsAreReadAsWritten_data();
    void strayCellsAndCountsAreReadAsWritten();
    void notALayoutFileLeavesTheTableEmpty_data();
    void notALayoutFileLeavesTheTableEmpty();
    void gridEdits();
    void shippedLayoutFiles();

    void editorMergesAndSwapsBack();
    void editorPointing_data();
    void editorPointing();
    void editorMergeGrowsToWholePanes();
    void editorSplitsAMergedPane();
    void editorRowAndColumnEdits();
    void editorThumbnailModeIsReadOnly();

    void thumbButton();
    void sliderValueUnderPoint_data();
    void sliderValueUnderPoint();

    void dialogFirstOpen();
    void dialogBuildsFromEmptyPresets();
    void dialogSpinBoxesClamp_data();
    void dialogSpinBoxesClamp();
    void dialogKeepsEditsUntilCancel();
    void dialogOkSortsSavesAndReports();
    void dialogOkReportsTheLaterOfEqualPresets();
    void dialogTrimsCustomEntriesToItsSide();
    void dialogReportsAFailedSave();
};

void TestSplitLayouts::instanceReadsFromWorkingFolder()
{
    // The process-wide store reads "./" once, at its first use.
    TempProgramFolder folder;
    // The file has to exist before the first Instance() call below; written later, it would not be
    // picked up any more.
    folder.writeFile(WndSplitStore::kRecordFileName, Document(SplitElement(Grid(2, 3))));
    WndSplitStore *store = WndSplitStore::Instance();
    QCOMPARE(store, WndSplitStore::Instance());
    QVERIFY(store->GetRecordSplit(0)->SameLayout(Grid(2, 3)));
    // No video file was written, so that table is there but its entries are empty: a valid pointer
    // to a layout with no rows.
    QCOMPARE(store->GetVideoSplit(0)->row, 0);
    // The first argument of GetSplit() chooses the table: 4 leads to the record layouts and 0 to
    // the video layouts. Comparing pointers shows that it returns the stored entry itself.
    QCOMPARE(store->GetSplit(4, 0), store->GetRecordSplit(0));
    QCOMPARE(store->GetSplit(0, 23), store->GetVideoSplit(23));
    // The valid indices are 0 to 23; one past either end gives a null pointer, so callers must
    // check an index they did not compute themselves.
    QVERIFY(!store->GetVideoSplit(24));
    QVERIFY(!store->GetRecordSplit(-1));
}

void TestSplitLayouts::saveWritesTheFormatByteForByte()
{
    StoreFixture f;
    f.Open();
    f.store->SetVideoSplit(Grid(1, 1), 0);
    f.store->SetVideoSplit(Merged(Grid(1, 2), 0, 0, 2, 1), 1);
    f.store->SetVideoSplit(Grid(1, 1), 24); // ignored
    QVERIFY(f.store->SaveVideoSplits());

    // Fixes tabs, attribute order and the space before "/>". The merged entry shows how a covered
    // cell is stored: cell 1 is disabled but repeats head 0 and the pane's full rectangle.
    QByteArray golden = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<WndSplit>\n"
                        "\t<Split row=\"1\" col=\"1\" count=\"1\">\n"
                        "\t\t<Wnd id=\"0\" enable=\"true\" combine=\"0\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" />\n"
                        "\t</Split>\n"
                        "\t<Split row=\"1\" col=\"2\" count=\"1\">\n"
                        "\t\t<Wnd id=\"0\" enable=\"true\" combine=\"0\" x1=\"0\" y1=\"0\" x2=\"2\" y2=\"1\" />\n"
                        "\t\t<Wnd id=\"1\" enable=\"false\" combine=\"0\" x1=\"0\" y1=\"0\" x2=\"2\" y2=\"1\" />\n"
                        "\t</Split>\n";
    // Unused entries are written as childless elements. Leaving them out would shift all later
    // layouts to lower indices on the next read.
    for (int i = 2; i < WndSplitStore::kEntries; ++i)
        golden += "\t<Split row=\"0\" col=\"0\" count=\"0\" />\n";
    golden += "</WndSplit>\n";
    const QString goldenPath = f.folder.writeFile("golden.xml", golden);
    QCOMPARE(f.folder.readFile(WndSplitStore::kVideoFileName), f.folder.readFile(goldenPath));
    // The other table's file is written only when that table is saved.
    QVERIFY(!QFile::exists(f.folder.filePath(WndSplitStore::kRecordFileName)));

    // What was saved reads back as it was.
    WndSplitStore reread(f.folder.path(), f.folder.path());
    QVERIFY(reread.GetVideoSplit(1)->SameLayout(*f.store->GetVideoSplit(1)));
    QCOMPARE(reread.GetVideoSplit(2)->row, 0);
}

void TestSplitLayouts::lenientReading()
{
    // Other elements and comments take no entry; any child of a "Split" is a cell and its id is
    // not read; missing cells and numbers read 0; count stays as written.
    const QByteArray file
        = Document("<!-- layouts --><Other row=\"5\" col=\"5\"/>"
                   "<Split row=\"1\" col=\"1\" count=\"1\"><Pane id=\"7\" enable=\"true\" x2=\"1\" y2=\"1\"/></Split>"
                   "<Split row=\"2\" col=\"2\" count=\"3\">"
                   "<Wnd id=\"0\" enable=\"true\" combine=\"0\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>"
                   "<Wnd enable=\"true\" combine=\"1\" x1=\"1\" y1=\"0\" x2=\"2\" y2=\"1\"/></Split>"
                   "<Split row=\"1\" col=\"2\"/>");
    StoreFixture f;
    f.Open(file, QByteArray());
    const WndSplitInfo *first = f.store->GetVideoSplit(0);
    // Equal to Grid(1, 1) although combine, x1 and y1 are absent from the file: they read as 0,
    // which happens to be right for the first cell.
    QVERIFY(first->SameLayout(Grid(1, 1)));
    const WndSplitInfo *second = f.store->GetVideoSplit(1);
    QCOMPARE(second->row, 2);
    QCOMPARE(second->count, 3);
    // This cell has no id in the file. It lands at index 1 because it is the second child, so
    // position alone decides.
    QVERIFY(SameCell(second->cell[1], WndSplitCell { true, 1, 1, 0, 2, 1 }));
    QVERIFY(SameCell(second->cell[2], WndSplitCell { false, 0, 0, 0, 0, 0 }));
    QVERIFY(SameCell(second->cell[3], WndSplitCell { false, 0, 0, 0, 0, 0 }));
    const WndSplitInfo *third = f.store->GetVideoSplit(2);
    QCOMPARE(third->col, 2);
    QCOMPARE(third->count, 0);
    for (int i = 3; i < WndSplitStore::kEntries; ++i)
        QCOMPARE(f.store->GetVideoSplit(i)->row, 0);
    // No file at all: every entry of the other table is empty.
    for (int i = 0; i < WndSplitStore::kEntries; ++i)
        QVERIFY(f.store->GetRecordSplit(i)->SameLayout(WndSplitInfo()));

    // Thousands of entries: the first 24 count, the rest are ignored.
    QByteArray many;
    // Column counts cycle from 1 to 8, so the layout found at the last entry tells which element
    // it came from: entry 23 must have 1 + 23 % 8 = 8 columns.
    for (int i = 0; i < 5000; ++i)
        many += SplitElement(Grid(1, 1 + i % 8));
    WndSplitFile::Table table;
    QVERIFY(WndSplitFile::Parse(Document(many), table));
    QCOMPARE(table[23].col, 1 + 23 % 8);
}

void TestSplitLayouts::enableValues_data()
{
    // Both "True" and "true" are accepted, as are "1" and "yes". A missing attribute means
    // disabled, the same as "0", "no" or "false".
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<bool>("enable");
    QTest::newRow("1") << QByteArray("enable=\"1\"") << true;
    QTest::newRow("yes") << QByteArray("enable=\"yes\"") << true;
    QTest::newRow("True") << QByteArray("enable=\"True\"") << true;
    QTest::newRow("true") << QByteArray("enable=\"true\"") << true;
    QTest::newRow("0") << QByteArray("enable=\"0\"") << false;
    QTest::newRow("no") << QByteArray("enable=\"no\"") << false;
    QTest::newRow("false") << QByteArray("enable=\"false\"") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TestSplitLayouts::enableValues()
{
    QFETCH(QByteArray, attribute);
    QFETCH(bool, enable);
    WndSplitFile::Table table;
    // The other entries stay empty and are written without Wnd elements, so the text looked for in
    // the output below can come only from this one cell.
    QVERIFY(WndSplitFile::Parse(
        Document("<Split row=\"1\" col=\"1\" count=\"1\"><Wnd " + attribute + " x2=\"1\" y2=\"1\"/></Split>"), table));
    QCOMPARE(table[0].cell[0].enable, enable);
    // The writer always spells it out.
    QVERIFY(WndSplitFile::Format(table).contains(enable ? "enable=\"true\"" : "enable=\"false\""));
}

void TestSplitLayouts::entriesThatOverrunTheGridAreRefused_data()
{
    QTest::addColumn<QByteArray>("split");
    // A cell that is fine in itself, so that in the rows using it the refusal is caused by
    // something else: the size of the grid or a second, bad cell.
    const QByteArray cell = "<Wnd enable=\"true\" combine=\"0\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>";
    QTest::newRow("nine rows") << QByteArray("<Split row=\"9\" col=\"1\" count=\"1\">" + cell + "</Split>");
    QTest::newRow("negative columns") << QByteArray("<Split row=\"2\" col=\"-4\" count=\"0\"/>");
    // These numbers do not fit in 32 bits. The entry has to be refused and logged like the others,
    // not pass quietly as an empty 0 x 0 layout.
    QTest::newRow("huge rows") << QByteArray(
        "<Split row=\"99999999999\" col=\"99999999999\" count=\"1\">" + cell + "</Split>");
    QTest::newRow("rectangle past the grid")
        << QByteArray("<Split row=\"1\" col=\"1\" count=\"1\"><Wnd enable=\"true\" x2=\"1\" y2=\"3\"/></Split>");
    QTest::newRow("negative corner") << QByteArray(
        "<Split row=\"1\" col=\"1\" count=\"1\"><Wnd enable=\"true\" x1=\"-1\" x2=\"1\" y2=\"1\"/></Split>");
    // A 1 x 2 grid has cells 0 and 1 only, so a second cell naming head 2 would point outside it,
    // even though its rectangle fits.
    QTest::newRow("head outside the grid") << QByteArray("<Split row=\"1\" col=\"2\" count=\"1\">" + cell
        + "<Wnd combine=\"2\" x1=\"0\" y1=\"0\" x2=\"2\" y2=\"1\"/></Split>");
}

void TestSplitLayouts::entriesThatOverrunTheGridAreRefused()
{
    QFETCH(QByteArray, split);
    TempProgramFolder folder;
    // The faulty entry sits between two good ones, at index 1, to show that refusing it neither
    // stops the reading nor moves its neighbours.
    const QString path = folder.writeFile(
        WndSplitStore::kVideoFileName, Document(SplitElement(Grid(2, 2)) + split + SplitElement(Grid(3, 3))));
    std::vector<vbl::sim::LogLine> lines;
    vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) { lines.push_back(line); });
    WndSplitFile::Table table;
    const bool read = WndSplitFile::Read(path, table);
    // The capture is removed before the first check. A failing QVERIFY returns at once, and the
    // callback would then be left holding a reference to the destroyed local vector.
    vbl::sim::SetLogCapture({});

    QVERIFY(read);
    QVERIFY(table[0].SameLayout(Grid(2, 2)));
    // The refused entry becomes empty but keeps its place, which is why the 3 x 3 layout is still
    // found at index 2.
    QVERIFY(table[1].SameLayout(WndSplitInfo()));
    QVERIFY(table[2].SameLayout(Grid(3, 3)));
    // One line per refused entry, naming it by its zero-based index; the good entries around it
    // log nothing.
    QCOMPARE(int(lines.size()), 1);
    QVERIFY(QString::fromStdString(lines.front().text).contains("layout 1"));
}

// A hand-edited file: cells past the grid (up to 64 and beyond) are passed over, the count is
// kept as written; the entry around them loads as it stands.
void TestSplitLayouts::strayCellsAndCountsAreReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("split");
    QTest::addColumn<WndSplitInfo>("layout");
    const QByteArray cell = "<Wnd enable=\"true\" combine=\"0\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>";
    // A stray cell, even one that would not fit the grid, is no cell of it.
    QTest::newRow("a cell past the grid") << QByteArray("<Split row=\"1\" col=\"1\" count=\"1\">" + cell
        + "<Wnd enable=\"true\" combine=\"9\" x1=\"4\" y1=\"0\" x2=\"9\" y2=\"1\"/></Split>")
                                          << Grid(1, 1);
    // Gives the largest grid one cell more than it can hold. The surplus cell would be index 64,
    // and it must be dropped without the whole entry being refused.
    QByteArray sixtyFive = SplitElement(Grid(8, 8));
    sixtyFive.replace("</Split>", cell + "</Split>");
    QTest::newRow("65 cells in 8 x 8") << sixtyFive << Grid(8, 8);
    // A 1 x 1 grid has one pane, yet the written count of 2 is kept. Code that reads count from a
    // file must not use it as a bound for cells.
    WndSplitInfo counted = Grid(1, 1);
    counted.count = 2;
    QTest::newRow("count above the grid")
        << QByteArray("<Split row=\"1\" col=\"1\" count=\"2\">" + cell + "</Split>") << counted;
}

void TestSplitLayouts::strayCellsAndCountsAreReadAsWritten()
{
    QFETCH(QByteArray, split);
    QFETCH(WndSplitInfo, layout);
    WndSplitFile::Table table;
    QVector<int> refused;
    QVERIFY(
        WndSplitFile::Parse(Document(SplitElement(Grid(2, 2)) + split + SplitElement(Grid(3, 3))), table, &refused));
    // Passing over a stray cell is not a refusal: the index list stays empty. Only an entry that
    // is itself faulty is reported there.
    QVERIFY(refused.isEmpty());
    QVERIFY(table[1].SameLayout(layout));
    // Nothing is kept past the grid.
    for (int i = layout.row * layout.col; i < WndSplitInfo::kMaxCells; ++i)
        QVERIFY(SameCell(table[1].cell[i], WndSplitCell { false, 0, 0, 0, 0, 0 }));
    QVERIFY(table[2].SameLayout(Grid(3, 3)));
}

void TestSplitLayouts::notALayoutFileLeavesTheTableEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not XML") << QByteArray("row=2 col=2\n\xff\xfe");
    // The header line with its newline takes 39 bytes and the root tag 10, so 60 bytes end right
    // after "<Split row=", in the middle of a tag.
    QTest::newRow("cut off") << Document(SplitElement(Grid(2, 2))).left(60);
    // Well-formed XML with a valid layout inside; the name of the root element alone makes it
    // fail.
    QTest::newRow("another root") << QByteArray("<Layouts>" + SplitElement(Grid(2, 2)) + "</Layouts>");
    QTest::newRow("empty") << QByteArray("");
}

void TestSplitLayouts::notALayoutFileLeavesTheTableEmpty()
{
    QFETCH(QByteArray, bytes);
    WndSplitFile::Table table;
    // Filled beforehand to show that a failed parse clears the table instead of leaving old
    // layouts behind for a caller who ignores the result.
    table[0] = Grid(1, 1);
    QVERIFY(!WndSplitFile::Parse(bytes, table));
    for (const WndSplitInfo &entry : table)
        QVERIFY(entry.SameLayout(WndSplitInfo()));
}

void TestSplitLayouts::gridEdits()
{
    // A row under a 2 x 2 pane: the pane stays on top, two single panes below.
    WndSplitInfo layout = Merged(Grid(2, 2), 0, 0, 2, 2);
    // The new row has indices 4 and 5, since 2 * 2 + 0 = 4. The pane above does not stretch into
    // it, so the count is one merged pane plus two single ones.
    layout.AddRow();
    QCOMPARE(layout.row, 3);
    QCOMPARE(layout.count, 3);
    QVERIFY(SameCell(layout.cell[3], WndSplitCell { false, 0, 0, 0, 2, 2 }));
    QVERIFY(SameCell(layout.cell[4], WndSplitCell { true, 4, 0, 2, 1, 3 }));
    QVERIFY(SameCell(layout.cell[5], WndSplitCell { true, 5, 1, 2, 2, 3 }));

    // The last column of a 2 x 3 grid whose cells 1, 2, 4, 5 are one pane: that pane becomes the
    // right column, one column wide, every cell pointing to head 1.
    layout = Merged(Grid(2, 3), 1, 0, 3, 2);
    // Two things change together: the pane's right edge is cut from 3 to 2, and the cells are
    // renumbered for the new width. Old cell 4 (row 1, column 1) moves to 1 * 2 + 1 = 3.
    layout.RemoveLastColumn();
    QCOMPARE(layout.col, 2);
    QCOMPARE(layout.count, 3);
    QVERIFY(layout.SameLayout(Merged(Grid(2, 2), 1, 0, 2, 2)));
    // Cells that fall outside the smaller grid are reset, so no stale pane can reappear when the
    // grid grows again.
    QVERIFY(SameCell(layout.cell[4], WndSplitCell { false, 0, 0, 0, 0, 0 }));

    // A column beside a merged pane: the cells move to their new indices and still name the head.
    layout = Merged(Grid(2, 2), 0, 0, 2, 2);
    // With three columns, the cell in row 1, column 0 moves from index 2 to 3. The single panes of
    // the new column are cells 2 and 5.
    layout.AddColumn();
    WndSplitInfo expected = Merged(Grid(2, 3), 0, 0, 2, 2);
    QVERIFY(layout.SameLayout(expected));

    // The last row of a pane that reached into it becomes shorter.
    layout = Merged(Grid(3, 2), 0, 1, 2, 3);
    // The pane has head 1 * 2 + 0 = 2. The width is unchanged, so no index moves; only the bottom
    // edge goes from 3 to 2.
    layout.RemoveLastRow();
    QVERIFY(layout.SameLayout(Merged(Grid(2, 2), 0, 1, 2, 2)));

    // The limits change nothing.
    layout = Grid(8, 1);
    layout.AddRow();
    layout.RemoveLastColumn();
    QVERIFY(layout.SameLayout(Grid(8, 1)));
    layout = Grid(1, 8);
    layout.AddColumn();
    layout.RemoveLastRow();
    QVERIFY(layout.SameLayout(Grid(1, 8)));
}

void TestSplitLayouts::shippedLayoutFiles()
{
    // Lower bounds, not exact sizes: entry i of the first twelve must offer at least this many
    // panes, and may offer more.
    const int required[12] = { 1, 4, 6, 8, 9, 13, 16, 20, 25, 36, 49, 64 };
    for (const char *name : { WndSplitStore::kVideoFileName, WndSplitStore::kRecordFileName }) {
        // The directory is a macro supplied by the build, so the layout files in the source tree
        // are tested, independent of the working folder.
        QFile file(QStringLiteral(NIMBREL_PROGRAM_SOURCE_DIR "/") + QLatin1String(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        const QByteArray bytes = file.readAll();
        WndSplitFile::Table table;
        QVector<int> refused;
        QVERIFY(WndSplitFile::Parse(bytes, table, &refused));
        QVERIFY(refused.isEmpty());
        // Written exactly as the program writes it.
        QCOMPARE(WndSplitFile::Format(table), bytes);
        for (int i = 0; i < WndSplitStore::kEntries; ++i)
            QVERIFY2(IsValidLayout(table[i]), qPrintable(QStringLiteral("%1 entry %2").arg(name).arg(i)));
        for (int i = 0; i < 12; ++i)
            QVERIFY(table[i].count >= required[i]);
        // The custom entries must already be in ascending order of pane count, the order in which
        // the dialog saves them. Starting one past the first keeps i - 1 inside the custom range.
        for (int i = WndSplitStore::kFirstCustomEntry + 1; i < WndSplitStore::kEntries; ++i)
            QVERIFY(table[i - 1].count <= table[i].count);
    }
}

void TestSplitLayouts::editorMergesAndSwapsBack()
{
    QEditSplitControl editor;
    // With 200 pixels for two cells, the inner lines lie at 100 in both directions, which makes
    // the pixel positions below easy to follow.
    editor.resize(200, 200);
    editor.SetSplitInfo(Grid(2, 2));
    // Attached only after the layout is set, so the spy records changes made by clicks and nothing
    // from the setup.
    QSignalSpy counts(&editor, &QEditSplitControl::sgnSplitCountChanged);

    // The vertical line of the top row, pointed at its middle.
    Point(&editor, QPoint(100, 50));
    QVector<QEditSplitControl::Segment> selected = SelectedSegments(editor);
    QCOMPARE(selected.size(), 1);
    // Segments are given in grid units, not pixels: (1, 0)-(1, 1) is the line to the right of
    // column 0 along the top row, drawn from (100, 0) to (100, 100).
    QCOMPARE(selected[0].line, QLine(1, 0, 1, 1));
    QVERIFY(selected[0].solid);
    // Red marks a highlighted solid border, which a click removes. The lower half of the same line
    // is a segment of its own and keeps the normal colour.
    QVERIFY(DrawnNear(&editor, QPoint(100, 50), QColor(250, 0, 0)));
    QVERIFY(DrawnNear(&editor, QPoint(100, 150), QColor(164, 199, 70)));

    Click(&editor);
    QCOMPARE(counts.takeFirst().at(0).toInt(), 3);
    QVERIFY(LayoutOf(editor).SameLayout(Merged(Grid(2, 2), 0, 0, 2, 1)));
    selected = SelectedSegments(editor);
    QCOMPARE(selected.size(), 1);
    // The segment stays highlighted after the merge but is now dashed and drawn in green: it lies
    // inside a pane, and the next click restores it as a border.
    QVERIFY(!selected[0].solid);
    QVERIFY(DrawnNear(&editor, QPoint(100, 50), QColor(0, 250, 0)));

    // Clicked again without moving the pointer. The merge must not lose the highlighted segment,
    // or this second click would have nothing to undo.
    Click(&editor);
    QCOMPARE(counts.takeFirst().at(0).toInt(), 4);
    QVERIFY(LayoutOf(editor).SameLayout(Grid(2, 2)));
    QVERIFY(SelectedSegments(editor)[0].solid);
    Click(&editor);
    QCOMPARE(counts.takeFirst().at(0).toInt(), 3);

    // Then the horizontal line under the merged pane: all four cells become one pane.
    Point(&editor, QPoint(50, 100));
    // Joining the merged top pane with cell 2 gives a rectangle two cells wide and two high, so
    // cell 3 is taken in as well although the pointer was not near it.
    Click(&editor);
    QCOMPARE(counts.takeFirst().at(0).toInt(), 1);
    const WndSplitInfo whole = LayoutOf(editor);
    QCOMPARE(whole.count, 1);
    QVERIFY(SameCell(whole.cell[0], WndSplitCell { true, 0, 0, 0, 2, 2 }));
    for (int i = 1; i < 4; ++i)
        QVERIFY(SameCell(whole.cell[i], WndSplitCell { false, 0, 0, 0, 2, 2 }));

    // A press after the pointer moved off every line does nothing.
    Point(&editor, QPoint(40, 40));
    Click(&editor);
    QVERIFY(counts.isEmpty());
}

void TestSplitLayouts::editorPointing_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QLine>("segment"); // a null line: nothing found
    // At the crossing both directions are equally near, so this settles the tie: the row line wins
    // over the column line.
    QTest::newRow("crossing takes the horizontal") << QPoint(100, 100) << QLine(0, 1, 1, 1);
    // A line catches the pointer up to 5 pixels away and no longer at 6; the rows below test this
    // limit in both directions.
    QTest::newRow("5 px above the row line") << QPoint(40, 95) << QLine(0, 1, 1, 1);
    QTest::newRow("5 px right of the column line") << QPoint(105, 160) << QLine(1, 1, 1, 2);
    QTest::newRow("6 px away") << QPoint(40, 106) << QLine();
    QTest::newRow("6 px beside the column line") << QPoint(94, 40) << QLine();
    // The outer edge separates no panes, so it can never be picked, however near the pointer is.
    QTest::newRow("outer border") << QPoint(0, 50) << QLine();
}

void TestSplitLayouts::editorPointing()
{
    QFETCH(QPoint, pos);
    QFETCH(QLine, segment);
    QEditSplitControl editor;
    editor.resize(200, 200);
    editor.SetSplitInfo(Grid(2, 2));
    Point(&editor, QPoint(100, 50)); // something highlighted first, to be cleared
    Point(&editor, pos);
    const QVector<QEditSplitControl::Segment> selected = SelectedSegments(editor);
    if (segment.isNull()) {
        QVERIFY(selected.isEmpty());
    } else {
        QVERIFY(!selected.isEmpty());
        // Pointing at one place may highlight several segments, because a merge can remove more
        // than one border. The test therefore asks only that the expected one is among them.
        QVERIFY(std::any_of(selected.begin(), selected.end(), [&](const auto &s) { return s.line == segment; }));
    }
}

void TestSplitLayouts::editorMergeGrowsToWholePanes()
{
    QEditSplitControl editor;
    editor.resize(300, 300);
    // Cells 1 and 2 (top row, right two columns) are one pane.
    editor.SetSplitInfo(Merged(Grid(3, 3), 1, 0, 3, 1));

    // Cells 0 and 3: a pane two rows high, one column wide.
    Point(&editor, QPoint(50, 100));
    Click(&editor);
    WndSplitInfo layout = LayoutOf(editor);
    QVERIFY(layout.SameLayout(Merged(Merged(Grid(3, 3), 1, 0, 3, 1), 0, 0, 1, 2)));

    // Cell 4 with the pane of cell 1: the rectangle grows over cell 5 as well.
    Point(&editor, QPoint(150, 100));
    // Three solid borders lie inside the rectangle to be joined: the ones below cells 1 and 2, and
    // the one between cells 4 and 5.
    QCOMPARE(SelectedSegments(editor).size(), 3);
    Click(&editor);
    layout = LayoutOf(editor);
    // Seven panes before the click, five after: the pane of cells 1 and 2 and the single cells 4
    // and 5 become one.
    QCOMPARE(layout.count, 5);
    QVERIFY(layout.SameLayout(Merged(Merged(Grid(3, 3), 0, 0, 1, 2), 1, 0, 3, 2)));

    // A border whose panes stick out widens the rectangle again and again: with cells 1-2 and
    // 5-8 merged, merging cell 4 into the top pane takes the whole right two columns.
    editor.SetSplitInfo(Merged(Merged(Grid(3, 3), 1, 0, 3, 1), 2, 1, 3, 3));
    // The top pane and cell 4 span columns 1-2 and rows 0-1. That touches the pane of cells 5 and
    // 8, which reaches row 2, so the rectangle grows down once more and takes cell 7 along.
    Point(&editor, QPoint(150, 100));
    Click(&editor);
    QVERIFY(LayoutOf(editor).SameLayout(Merged(Grid(3, 3), 1, 0, 3, 3)));
}

void TestSplitLayouts::editorSplitsAMergedPane()
{
    QEditSplitControl editor;
    // Three cells of 100 pixels each, so the inner lines are at x = 100 and x = 200.
    editor.resize(300, 100);
    editor.SetSplitInfo(Merged(Grid(1, 3), 0, 0, 3, 1));
    QSignalSpy counts(&editor, &QEditSplitControl::sgnSplitCountChanged);

    Point(&editor, QPoint(100, 50));
    QVector<QEditSplitControl::Segment> selected = SelectedSegments(editor);
    QCOMPARE(selected.size(), 1);
    QVERIFY(!selected[0].solid);
    Click(&editor);
    QCOMPARE(counts.takeFirst().at(0).toInt(), 2);
    // Only the part left of the clicked line comes off. Cells 1 and 2 stay together, and their
    // head moves from cell 0 to cell 1.
    QVERIFY(LayoutOf(editor).SameLayout(Merged(Grid(1, 3), 1, 0, 3, 1)));
    QVERIFY(SelectedSegments(editor)[0].solid);
    // The line between the two cells of the remaining pane is still dashed.
    QCOMPARE(editor.Segments().size(), 2);
    QVERIFY(!editor.Segments()[1].solid);

    // A second click without moving joins them again.
    Click(&editor);
    QCOMPARE(counts.takeFirst().at(0).toInt(), 1);
    QVERIFY(LayoutOf(editor).SameLayout(Merged(Grid(1, 3), 0, 0, 3, 1)));
}

void TestSplitLayouts::editorRowAndColumnEdits()
{
    QEditSplitControl editor;
    editor.resize(200, 200);
    QSignalSpy counts(&editor, &QEditSplitControl::sgnSplitCountChanged);

    // Eight rows is the most and one column the least, so both edits are refused, and a refused
    // edit must not announce a new count.
    editor.SetSplitInfo(Grid(8, 1));
    editor.AddRow();
    editor.RemoveColumn();
    QVERIFY(counts.isEmpty());
    QVERIFY(LayoutOf(editor).SameLayout(Grid(8, 1)));

    // An empty layout: nothing to point at; rows first only raise the count of rows, columns
    // then fill the grid with single panes.
    editor.SetSplitInfo(WndSplitInfo());
    QVERIFY(editor.Segments().isEmpty());
    Point(&editor, QPoint(100, 100));
    Click(&editor);
    QVERIFY(counts.isEmpty());
    for (int i = 0; i < 3; ++i)
        editor.AddRow();
    // Three rows of no columns hold no cells: the row number is remembered, but the pane count
    // stays 0 until the first column arrives.
    QCOMPARE(LayoutOf(editor).row, 3);
    QCOMPARE(LayoutOf(editor).count, 0);
    editor.AddColumn();
    editor.AddColumn();
    // Looks at the last signal only, which leaves open how many were sent on the way to the 3 * 2
    // = 6 panes.
    QCOMPARE(counts.last().at(0).toInt(), 6);
    QVERIFY(LayoutOf(editor).SameLayout(Grid(3, 2)));
    // Two row lines cut into 2 pieces each and one column line cut into 3 pieces: 4 + 3 = 7
    // segments.
    QCOMPARE(editor.Segments().size(), 2 * 2 + 1 * 3);

    // A layout the cells cannot hold shows as empty.
    WndSplitInfo wide;
    // 9 x 9 would need 81 cells, more than an 8 x 8 grid has. The editor must drop such a layout
    // before indexing any cell by it.
    wide.row = 9;
    wide.col = 9;
    editor.SetSplitInfo(wide);
    QCOMPARE(LayoutOf(editor).row, 0);
}

void TestSplitLayouts::editorThumbnailModeIsReadOnly()
{
    QEditSplitControl editor;
    editor.resize(200, 100);
    editor.SetThumbnailMode(true);
    editor.SetSplitInfo(Merged(Grid(1, 4), 0, 0, 2, 1));
    QSignalSpy counts(&editor, &QEditSplitControl::sgnSplitCountChanged);
    QSignalSpy clicks(&editor, &QEditSplitControl::sgnThumbnailClicked);

    Point(&editor, QPoint(50, 50)); // the dashed line inside the merged pane
    QVERIFY(SelectedSegments(editor).isEmpty());
    SendMouse(&editor, QEvent::MouseButtonPress);
    QVERIFY(counts.isEmpty());
    // The thumbnail reports a click on release, so the press alone has to stay silent; it must not
    // change the layout either.
    QVERIFY(clicks.isEmpty());
    SendMouse(&editor, QEvent::MouseButtonRelease);
    QCOMPARE(clicks.size(), 1);

    const QColor background(132, 144, 167);
    // The line at x = 50 lies inside the merged pane. In thumbnail mode it is left out altogether
    // instead of being dashed, so the background shows there, while the real border at x = 100 is
    // drawn.
    QCOMPARE(PixelAt(&editor, QPoint(50, 50)), background);
    QVERIFY(DrawnNear(&editor, QPoint(100, 50), QColor(233, 233, 233)));
    QVERIFY(!DrawnNear(&editor, QPoint(50, 50), QColor(233, 233, 233)));
    editor.SetThumbnailBgColor(Qt::white);
    QCOMPARE(PixelAt(&editor, QPoint(50, 50)), QColor(Qt::white));
}

void TestSplitLayouts::thumbButton()
{
    QWidget window;
    auto *button = new QThumbSplitButton(&window);
    button->setGeometry(0, 0, 64, 30);
    button->SetSplitInfo(Grid(2, 2));
    // The label shows the number given here, not the number of panes in the layout set just
    // before, which would be 4.
    button->SetCount(0);
    QCOMPARE(button->CountLabel()->text(), QStringLiteral("0"));
    QCOMPARE(button->Thumbnail()->geometry(), QRect(10, 5, 24, 18));
    QCOMPARE(button->CountLabel()->geometry(), QRect(40, 5, 18, 16));
    QVERIFY(button->Thumbnail()->IsThumbnailMode());

    button->SetSelected(true);
    QCOMPARE(button->Thumbnail()->ThumbnailBgColor(), QColor(222, 226, 229));
    QCOMPARE(button->Thumbnail()->ThumbnailLineColor(), QColor(34, 121, 195));
    QCOMPARE(button->CountLabel()->styleSheet(), QStringLiteral("color: #2b58f9;"));
    // The point (2, 2) is outside both the thumbnail and the label, so it shows the button's own
    // background, which changes with the selection too.
    QCOMPARE(PixelAt(button, QPoint(2, 2)), QColor(226, 20, 6));
    button->SetSelected(false);
    QCOMPARE(button->Thumbnail()->ThumbnailBgColor(), QColor(123, 136, 160));
    QCOMPARE(button->Thumbnail()->ThumbnailLineColor(), QColor(222, 226, 229));
    QCOMPARE(button->CountLabel()->styleSheet(), QStringLiteral("color: #000000;"));
    QCOMPARE(PixelAt(button, QPoint(2, 2)), QColor(219, 222, 226));

    // One click, wherever on the tile it lands: the thumbnail's release is not seen twice.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt passes a mouse event on to the parent widget when a child does not accept it. A click on
    // the thumbnail could thus arrive both as the thumbnail's signal and as the button's own
    // event, hence the exact counts.
    QSignalSpy clicks(button, &QThumbSplitButton::sgnClicked);
    QTest::mouseClick(button->Thumbnail(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(button->CountLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.size(), 2);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(62, 28));
    QCOMPARE(clicks.size(), 3);
}

void TestSplitLayouts::sliderValueUnderPoint_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("value");
    // Covers both ends of the range and a value between them, for each direction.
    for (int orientation : { int(Qt::Horizontal), int(Qt::Vertical) })
        for (int value : { 0, 4, 11 })
            QTest::addRow("%s %d", orientation == Qt::Horizontal ? "horizontal" : "vertical", value)
                << orientation << value;
}

void TestSplitLayouts::sliderValueUnderPoint()
{
    QFETCH(int, orientation);
    QFETCH(int, value);
    QSliderX slider(nullptr);
    slider.setOrientation(Qt::Orientation(orientation));
    slider.setRange(0, 11);
    slider.resize(orientation == Qt::Horizontal ? QSize(240, 20) : QSize(20, 240));
    slider.setValue(value);

    // A press on the handle keeps the value; the handle's edges count as on it.
    const QRect handle = slider.HandleRect();
    QCOMPARE(slider.ValueAt(handle.center()), value);
    QVERIFY(slider.IsOnHandle(handle.topLeft()));
    QVERIFY(slider.IsOnHandle(handle.bottomRight()));
    // QRect's bottomRight() is the last pixel inside the rectangle, so one step further is the
    // first position that no longer counts as the handle.
    QVERIFY(!slider.IsOnHandle(handle.bottomRight() + QPoint(1, 1)));
    QCOMPARE(slider.PickCoordinate(QPoint(3, 7)), orientation == Qt::Horizontal ? 3 : 7);

    // A press elsewhere gives the value whose handle centre lies under it.
    for (int target : { 0, 6, 11 }) {
        // The slider is moved to the target only to learn where its handle would be, then set
        // back. ValueAt() must find the target from the position alone, whatever the current value
        // and whichever end holds the minimum.
        slider.setValue(target);
        const QPoint centre = slider.HandleRect().center();
        slider.setValue(value);
        QCOMPARE(slider.ValueAt(centre), target);
    }
}

void TestSplitLayouts::dialogFirstOpen()
{
    StoreFixture f;
    QVector<WndSplitInfo> custom;
    for (int i = 0; i < 12; ++i)
        custom.append(Grid(1 + i % 4, 2));
    // The preset expected to be selected gets a shape unlike the others, 3 x 3 with six panes, so
    // that showing the wrong entry in the spin boxes or the editor would be noticed.
    custom[3] = Merged(Grid(3, 3), 0, 0, 2, 2);
    f.Open(QByteArray(), CustomTable(custom));
    QWidget parent;
    // The third argument is the largest pane count and the last one chooses the table: with 2 the
    // dialog works on the record layouts, which is why only that file was written.
    QCustomSplitDlg dialog(f.store.get(), &parent, 64, 2);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Layout"));
    for (int n = 1; n <= 12; ++n) {
        auto *button = Child<QThumbSplitButton>(&dialog, qPrintable(QStringLiteral("btnSplit_%1").arg(n)));
        // Button n stands for custom[n - 1], that is store entry 12 + n - 1. A newly opened dialog
        // selects preset 4.
        QCOMPARE(button->IsSelected(), n == 4);
        QCOMPARE(button->CountLabel()->text(), QString::number(custom[n - 1].count));
    }
    // Tests isHidden() because the dialog itself is not shown, so isVisible() would be false for
    // every button.
    QVERIFY(!Child<QThumbSplitButton>(&dialog, "btnSplit_12")->isHidden());
    QCOMPARE(Child<VogGUI::VogSpinBox>(&dialog, "spinRow")->value(), 3);
    QCOMPARE(Child<VogGUI::VogSpinBox>(&dialog, "spinCol")->value(), 3);
    QVERIFY(LayoutOf(*Child<QEditSplitControl>(&dialog, "pEditSplitCtrl")).SameLayout(custom[3]));
}

void TestSplitLayouts::dialogBuildsFromEmptyPresets()
{
    StoreFixture f;
    f.Open();
    QWidget parent;
    QCustomSplitDlg dialog(f.store.get(), &parent, 64, 0);
    auto *rows = Child<VogGUI::VogSpinBox>(&dialog, "spinRow");
    auto *cols = Child<VogGUI::VogSpinBox>(&dialog, "spinCol");
    auto *editor = Child<QEditSplitControl>(&dialog, "pEditSplitCtrl");
    QCOMPARE(rows->value(), 0);
    QCOMPARE(cols->value(), 0);
    QCOMPARE(LayoutOf(*editor).row, 0);

    // Raising the rows first leaves a grid without cells; the panes appear when the columns are
    // set. The end result has to be the same as for a full grid.
    rows->setValue(3);
    cols->setValue(2);
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(3, 2)));
    // The selected preset's button follows the editor.
    auto *button = Child<QThumbSplitButton>(&dialog, "btnSplit_4");
    QCOMPARE(button->CountLabel()->text(), QStringLiteral("6"));
    QVERIFY(LayoutOf(*button->Thumbnail()).SameLayout(Grid(3, 2)));

    // Rows from 3 to 5 and back to 2 in one step each.
    rows->setValue(5);
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(5, 2)));
    rows->setValue(2);
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(2, 2)));
}

void TestSplitLayouts::dialogSpinBoxesClamp_data()
{
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("shown");
    // The limit per side is the square root of the largest pane count: 8 for 64 and 6 for 36.
    QTest::newRow("9 of 8") << 64 << 9 << 8;
    // An empty preset may show 0, but once a preset has a grid, 0 is raised to 1.
    QTest::newRow("0") << 64 << 0 << 1;
    QTest::newRow("7 of 6") << 36 << 7 << 6;
    QTest::newRow("in range") << 64 << 5 << 5;
}

void TestSplitLayouts::dialogSpinBoxesClamp()
{
    QFETCH(int, maxCount);
    QFETCH(int, typed);
    QFETCH(int, shown);
    StoreFixture f;
    QVector<WndSplitInfo> custom(12, Grid(2, 2));
    f.Open(CustomTable(custom));
    QWidget parent;
    QCustomSplitDlg dialog(f.store.get(), &parent, maxCount, 0);
    // The twelfth preset is offered only when up to 64 panes are allowed.
    QCOMPARE(Child<QThumbSplitButton>(&dialog, "btnSplit_12")->isHidden(), maxCount != 64);
    auto *editor = Child<QEditSplitControl>(&dialog, "pEditSplitCtrl");
    for (const char *name : { "spinRow", "spinCol" }) {
        auto *spin = Child<VogGUI::VogSpinBox>(&dialog, name);
        spin->setValue(typed);
        QCOMPARE(spin->value(), shown);
    }
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(shown, shown)));
}

void TestSplitLayouts::dialogKeepsEditsUntilCancel()
{
    StoreFixture f;
    QVector<WndSplitInfo> custom(12, Grid(2, 2));
    f.Open(CustomTable(custom));
    QWidget parent;
    QCustomSplitDlg dialog(f.store.get(), &parent, 64, 0);
    auto *editor = Child<QEditSplitControl>(&dialog, "pEditSplitCtrl");
    auto *rows = Child<VogGUI::VogSpinBox>(&dialog, "spinRow");

    dialog.OnSplit_3();
    rows->setValue(4);
    // Switching to another preset must park the unsaved edit of preset 3, not drop it and not
    // carry it over to preset 7.
    dialog.OnSplit_7();
    QCOMPARE(rows->value(), 2);
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(2, 2)));
    dialog.OnSplit_3();
    QCOMPARE(rows->value(), 4);
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(4, 2)));

    QTest::mouseClick(Child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Reload() fetches the layouts from the store again, which throws away the parked edit but
    // leaves preset 3 selected.
    dialog.Reload();
    QVERIFY(Child<QThumbSplitButton>(&dialog, "btnSplit_3")->IsSelected());
    QCOMPARE(rows->value(), 2);
    QVERIFY(LayoutOf(*editor).SameLayout(Grid(2, 2)));
    // Preset 3 is store entry 12 + 3 - 1 = 14. It was never changed, because edits reach the store
    // only on OK.
    QVERIFY(f.store->GetVideoSplit(14)->SameLayout(Grid(2, 2)));
}

void TestSplitLayouts::dialogOkSortsSavesAndReports()
{
    // Presets 1..11 hold 2..12 panes; preset 12 is made a single pane and confirmed.
    StoreFixture f;
    const QVector<WndSplitInfo> custom = { Grid(1, 2), Grid(1, 3), Grid(1, 4), Grid(1, 5), Grid(1, 6), Grid(1, 7),
        Grid(1, 8), Grid(3, 3), Grid(2, 5), Merged(Grid(3, 4), 0, 0, 2, 1), Grid(3, 4), Grid(2, 2) };
    f.Open(QByteArray(), CustomTable(custom));
    QWidget parent;
    QCustomSplitDlg dialog(f.store.get(), &parent, 64, 3);
    QSignalSpy reported(&dialog, &QCustomSplitDlg::sgnOnCustomSplit);
    dialog.OnSplit_12();
    // Cutting the 2 x 2 preset down to 1 x 1 makes it the smallest layout, so sorting has to move
    // it from the last custom entry to the first.
    Child<VogGUI::VogSpinBox>(&dialog, "spinRow")->setValue(1);
    Child<VogGUI::VogSpinBox>(&dialog, "spinCol")->setValue(1);
    // Shown only so that the later check of isVisible() proves that OK closed the dialog.
    dialog.show();

    QTest::mouseClick(Child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(reported.size(), 1);
    // The signal carries the index in the whole table after sorting, not the preset number: the
    // confirmed layout is now entry 12, the first custom one.
    QCOMPARE(reported.first().at(0).toInt(), 12);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The second table, sorted by pane count, in memory and in its file; the first untouched.
    QVERIFY(f.store->GetRecordSplit(12)->SameLayout(Grid(1, 1)));
    // The remaining presets were already in ascending order, so each moves up by exactly one:
    // entry 13 now holds custom[0].
    for (int i = 13; i < 24; ++i)
        QVERIFY(f.store->GetRecordSplit(i)->SameLayout(custom[i - 13]));
    WndSplitStore reread(f.folder.path(), f.folder.path());
    for (int i = 0; i < 24; ++i)
        QVERIFY(reread.GetRecordSplit(i)->SameLayout(*f.store->GetRecordSplit(i)));
    QVERIFY(!QFile::exists(f.folder.filePath(WndSplitStore::kVideoFileName)));
    // The selected preset keeps its number.
    QVERIFY(Child<QThumbSplitButton>(&dialog, "btnSplit_12")->IsSelected());
}

void TestSplitLayouts::dialogOkReportsTheLaterOfEqualPresets()
{
    StoreFixture f;
    QVector<WndSplitInfo> custom(12, Grid(3, 3));
    // The two equal layouts start at entries 13 and 18; after sorting they are entries 12 and 13.
    // Preset 2, the earlier of them, is confirmed, yet 13 is expected.
    custom[1] = Grid(2, 2);
    custom[6] = Grid(2, 2);
    f.Open(CustomTable(custom));
    QWidget parent;
    QCustomSplitDlg dialog(f.store.get(), &parent, 64, 0);
    QSignalSpy reported(&dialog, &QCustomSplitDlg::sgnOnCustomSplit);
    dialog.OnSplit_2();
    dialog.OnOK();
    // Sorted: the two 4-pane layouts first, the confirmed one reported as the later entry.
    QCOMPARE(reported.first().at(0).toInt(), 13);
    QVERIFY(f.store->GetVideoSplit(12)->SameLayout(Grid(2, 2)));
    QVERIFY(f.store->GetVideoSplit(13)->SameLayout(Grid(2, 2)));
    QVERIFY(f.store->GetVideoSplit(14)->SameLayout(Grid(3, 3)));
}

void TestSplitLayouts::dialogTrimsCustomEntriesToItsSide()
{
    StoreFixture f;
    QByteArray body;
    for (int i = 0; i < 24; ++i)
        body += SplitElement(Grid(8, 8));
    f.Open(QByteArray(), Document(body));
    WndSplitInfo tall = Grid(8, 3);
    tall.row = 10; // not from a file: the reader refuses it
    // Raising row alone would leave the two extra rows without cells. Cell 29 becomes column 2,
    // row 9 with the rectangle (2, 9)-(3, 10), so the layout is consistent apart from being too
    // tall.
    for (int i = 24; i < 30; ++i)
        tall.cell[i] = WndSplitCell { true, i, i % 3, i / 3, i % 3 + 1, i / 3 + 1 };
    f.store->SetRecordSplit(tall, 13);
    WndSplitInfo unusable;
    // 144 cells cannot be stored at all, so there is nothing to trim and the entry has to become
    // empty. The setter takes such sizes unchecked; the dialog is what sorts them out.
    unusable.row = 12;
    unusable.col = 12;
    f.store->SetRecordSplit(unusable, 14);

    QWidget parent;
    QCustomSplitDlg dialog(f.store.get(), &parent, 36, 5);
    // The constructor does the trimming. A maximum of 36 panes allows 6 per side: 8 x 8 becomes 6
    // x 6, while the 10 x 3 layout loses only rows.
    QVERIFY(f.store->GetRecordSplit(12)->SameLayout(Grid(6, 6)));
    QVERIFY(f.store->GetRecordSplit(13)->SameLayout(Grid(6, 3)));
    QVERIFY(f.store->GetRecordSplit(14)->SameLayout(WndSplitInfo()));
    // Entry 11 lies just before the custom range and keeps its 8 x 8 grid; the other table is not
    // touched either.
    QVERIFY(f.store->GetRecordSplit(11)->SameLayout(Grid(8, 8)));
    QVERIFY(f.store->GetVideoSplit(12)->SameLayout(WndSplitInfo()));
    // Trimmed in memory only: the file learns of it at the next OK.
    WndSplitStore reread(f.folder.path(), f.folder.path());
    QVERIFY(reread.GetRecordSplit(12)->SameLayout(Grid(8, 8)));
}

void TestSplitLayouts::dialogReportsAFailedSave()
{
    TempProgramFolder folder;
    folder.writeFile(WndSplitStore::kVideoFileName, CustomTable(QVector<WndSplitInfo>(12, Grid(2, 2))));
    // The program's folder cannot take the file: a folder of that name is in the way.
    const QString saveFolder = folder.filePath("program");
    // mkpath() creates a directory with the name of the layout file, so opening that path for
    // writing fails on any platform, whatever the user's rights. Reading uses the other folder and
    // is not affected.
    QDir().mkpath(saveFolder + "/" + WndSplitStore::kVideoFileName);
    WndSplitStore store(folder.path(), saveFolder);

    QWidget parent;
    QCustomSplitDlg dialog(&store, &parent, 64, 0);
    QSignalSpy reported(&dialog, &QCustomSplitDlg::sgnOnCustomSplit);
    Child<VogGUI::VogSpinBox>(&dialog, "spinRow")->setValue(3);
    // Notifications are collected globally, so earlier ones are dropped to make the count below
    // refer to this OK alone.
    VogGUI::sim::ClearNotifications();
    std::vector<vbl::sim::LogLine> lines;
    vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) { lines.push_back(line); });
    dialog.OnOK();
    // Removed right after OnOK(), before any check can return early and leave the callback with a
    // dangling reference to the local vector.
    vbl::sim::SetLogCapture({});

    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    QCOMPARE(VogGUI::sim::Notifications().first().first, QStringLiteral("Fail to save the custom layouts!"));
    QCOMPARE(int(lines.size()), 1);
    QCOMPARE(lines.front().level, int(vbl::DPrintLog::LevelFailure));
    QVERIFY(QString::fromStdString(lines.front().text).contains(WndSplitStore::kVideoFileName));
    // The view still applies the confirmed layout, kept in memory.
    QCOMPARE(reported.size(), 1);
    // The layout is looked up by the reported index because sorting moves it: with six panes it
    // comes after the eleven presets of four.
    QVERIFY(store.GetVideoSplit(reported.first().at(0).toInt())->SameLayout(Grid(3, 2)));
}

// Creates the application object that widgets need before running the slots. The class is declared
// in a source file, so the moc output has to be included below it.
QTEST_MAIN(TestSplitLayouts)
#include "test_split_layouts.moc"
