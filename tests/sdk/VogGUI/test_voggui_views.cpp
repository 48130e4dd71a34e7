// The kit's views, delegate and small widgets as the decoder and wall pages use them: picture
// buttons of table cells (where they lie, which piece shows, what a click reports), header
// sorting, the tree's subtree opening and clicks, style sheets that select the tree by its class,
// the search box, the dialog with standard buttons, the line edit's error state and the message
// box's notice and close buttons.

#include "SyntheticMouse.h"

#include "VogGUI/Sim.h"
#include "VogGUI/VogCustomDialog.h"
#include "VogGUI/VogHeaderView.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogSearchEdit.h"
#include "VogGUI/VogSortFilterProxyModel.h"
#include "VogGUI/VogStandardItemModel.h"
#include "VogGUI/VogSwitchButton.h"
#include "VogGUI/VogTableView.h"
#include "VogGUI/VogTableViewItemDelegateSvg.h"
#include "VogGUI/VogTreeView.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using Role = VogGUI::struTreeViewData::VogItemDataRole;

namespace {

// The four states differ in their strongest channel, so one pixel tells which piece was painted.
// Each blue value leaves room for the shift that tells the buttons apart.
const QColor kNormal(200, 30, 30);
const QColor kHover(30, 200, 30);
const QColor kPressed(30, 30, 200);
const QColor kDisabled(120, 120, 120);

// The default of 18 by 18 is the button size that ButtonCentre and the edge checks count on.
QPixmap Solid(const QColor &colour, const QSize &size = QSize(18, 18))
{
    QPixmap picture(size);
    picture.fill(colour);
    return picture;
}

// A picture button's four pieces, as the decoder page cuts them from its skin file.
VogGUI::PixmapPieces Pieces(int shift = 0)
{
    // The shift goes into blue only, so the piece's colour also names its button: shifts 0, 10 and
    // 20 turn the normal blue of 30 into 30, 40 and 50. The cap at 255 is not reached here, since
    // the highest sum is 200 + 20 = 220.
    auto tint = [shift](QColor c) { return QColor(c.red(), c.green(), qMin(255, c.blue() + shift)); };
    // The keys are the button states in the order normal, hover, pressed, disabled.
    return { { 0, Solid(tint(kNormal)) }, { 1, Solid(tint(kHover)) }, { 2, Solid(tint(kPressed)) },
        { 3, Solid(tint(kDisabled)) } };
}

// Building a QColor from a raw pixel drops its alpha, so the result compares equal to the opaque
// constants. The point counts image pixels, which match widget coordinates at a device pixel ratio
// of 1.
QColor Colour(const QImage &image, const QPoint &at) { return QColor(image.pixel(at)); }

} // namespace

// Qt Test runs the private slots one by one in the order they are declared. A failed QCOMPARE or
// QVERIFY returns from the function it stands in, so the later checks of a slot may rely on the
// earlier ones.
class TestVogGuiViews : public QObject
{
    Q_OBJECT

private:
    // One row, one 150-pixel column with the three buttons the decoder rows carry.
    struct ButtonTable
    {
        // The model is declared before the view so that it is destroyed after it: the view keeps a
        // plain pointer to the model.
        VogGUI::VogStandardItemModel model { 1, 1 };
        VogGUI::VogTableView view;

        ButtonTable()
        {
            // The roles used are 1, 3 and 4, so the position on screen (0, 1, 2) is not the number
            // in the role's name. The model owns the item once setItem has taken it.
            auto *cell = new QStandardItem;
            cell->setData(QVariant::fromValue(Pieces(0)), Role::PixmapButton1Role);
            cell->setData(QVariant::fromValue(Pieces(10)), Role::PixmapButton3Role);
            cell->setData(QVariant::fromValue(Pieces(20)), Role::PixmapButton4Role);
            cell->setData("Modify", Role::PixmapButton1ToolTipRole);
            cell->setData("Manual Login", Role::PixmapButton3ToolTipRole);
            // An editable item could open a text editor over the pictures on a double click.
            cell->setEditable(false);
            model.setItem(0, 0, cell);
            view.setModel(&model);
            view.horizontalHeader()->hide();
            view.verticalHeader()->hide();
            view.setColumnWidth(0, 150);
            view.setRowHeight(0, 30);
            view.resize(200, 100);
            view.show();
        }
        // Grabbing the viewport rather than the whole view keeps the image in the coordinates that
        // visualRect returns.
        QImage Shot() { return view.viewport()->grab().toImage(); }
        // Centre of the k-th button (0..2): 62 pixels of buttons centred in the cell.
        QPoint ButtonCentre(int k) const
        {
            const QRect cell = view.visualRect(model.index(0, 0));
            // 62 is three buttons of 18 plus two gaps of 4, and 22 is one button plus one gap. In
            // a cell rectangle 150 wide the group starts at (150 - 62) / 2 = 44, which puts the
            // centres 53, 75 and 97 pixels from the cell's left edge.
            return QPoint(cell.left() + (cell.width() - 62) / 2 + k * 22 + 9, cell.top() + cell.height() / 2);
        }
    };

private slots:
    void pictureButtonsLieCentredFourPixelsApart()
    {
        ButtonTable table;
        // Cell rectangles and painted pixels are read only after the window is on screen and laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(&table.view));
        const QImage shot = table.Shot();
        for (int k = 0; k < 3; ++k) {
            // The expected blue grows by 10 with each position, so a swapped pair of buttons fails
            // here and not just a missing one.
            const QColor expected(kNormal.red(), kNormal.green(), kNormal.blue() + 10 * k);
            const QPoint centre = table.ButtonCentre(k);
            QCOMPARE(Colour(shot, centre), expected);
            // Each button is 18 pixels wide: its edges are in, the pixel past them is not.
            QCOMPARE(Colour(shot, centre + QPoint(-9, 0)), expected);
            QCOMPARE(Colour(shot, centre + QPoint(8, 0)), expected);
            if (k < 2) {
                // Offsets 9 to 12 from the centre are the four pixels of the gap; offset 13 is
                // already the next button's left edge (22 - 9). The last button has no neighbour,
                // hence the check for k < 2.
                for (int gap = 9; gap < 13; ++gap)
                    QVERIFY2(Colour(shot, centre + QPoint(gap, 0)) != expected, qPrintable(QString::number(gap)));
            }
        }

        // The alignment role moves the group: left-aligned it starts at the cell's left edge.
        table.model.item(0, 0)->setData(int(Qt::AlignLeft | Qt::AlignVCenter), Role::PixmapAlignmentRole);
        const QRect cell = table.view.visualRect(table.model.index(0, 0));
        const QImage left = table.Shot();
        // The first button has shift 0, so plain kNormal in the cell's first pixel column shows
        // that the group begins there with no margin.
        QCOMPARE(Colour(left, QPoint(cell.left(), cell.center().y())), kNormal);
    }

    void mouseShowsItsPiecesAndAClickReportsTheButtonsRole()
    {
        ButtonTable table;
        QVERIFY(QTest::qWaitForWindowExposed(&table.view));
        // The spy has to be connected before the first press, since it records only what is
        // emitted after it exists.
        QSignalSpy clicked(&table.view, &VogGUI::VogTableView::SignalPixmapClicked);
        SyntheticMouse mouse(table.view.viewport());
        const QPoint second = table.ButtonCentre(1);

        mouse.move(second);
        QCOMPARE(Colour(table.Shot(), second), QColor(kHover.red(), kHover.green(), kHover.blue() + 10));
        // The first button keeps its normal piece, so hovering is tracked per button and not per
        // cell.
        QCOMPARE(Colour(table.Shot(), table.ButtonCentre(0)), kNormal);
        mouse.press(second);
        QCOMPARE(Colour(table.Shot(), second), QColor(kPressed.red(), kPressed.green(), kPressed.blue() + 10));
        mouse.release(second);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].value<QModelIndex>(), table.model.index(0, 0));
        // The middle button reports the role its pieces were stored under, PixmapButton3Role, and
        // not its position in the row.
        QCOMPARE(clicked[0][1].value<Role>(), Role::PixmapButton3Role);

        // Pressed on one button and released on another, or pressed with the right button: no click.
        mouse.press(second);
        mouse.release(table.ButtonCentre(2));
        mouse.press(second, Qt::RightButton);
        mouse.release(second, Qt::RightButton);
        // The count is still the 1 from the first click, so neither of the two gestures above was
        // reported.
        QCOMPARE(clicked.size(), 1);

        // A disabled row shows the disabled pieces.
        table.model.item(0, 0)->setEnabled(false);
        // The third button's shift of 20 turns the disabled grey's blue from 120 into 140.
        QCOMPARE(Colour(table.Shot(), table.ButtonCentre(2)), QColor(120, 120, 140));
    }

    void eachButtonHasItsToolTip()
    {
        ButtonTable table;
        QVERIFY(QTest::qWaitForWindowExposed(&table.view));
        // The help event is sent straight to the viewport, so the test does not wait for the hover
        // delay. sendEvent returns after the event is handled, and the tip can be read on the next
        // line. With no tip showing, the answer is an empty string.
        auto tipAt = [&](const QPoint &at) {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, at, table.view.viewport()->mapToGlobal(at));
            QApplication::sendEvent(table.view.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The third button has no tip of its own (asked first: a tip fades out only after a while).
        QCOMPARE(tipAt(table.ButtonCentre(2)), QString());
        QCOMPARE(tipAt(table.ButtonCentre(0)), QString("Modify"));
        QCOMPARE(tipAt(table.ButtonCentre(1)), QString("Manual Login"));
        // The tip is a window shared by the whole application and would otherwise stay up into the
        // next test.
        QToolTip::hideText();
    }

    void markedHeaderSectionsSortTheTable()
    {
        VogGUI::VogStandardItemModel model(0, 2);
        // Both columns get the same text in the order b, c, a, which is sorted in neither
        // direction, so a click that sorts cannot pass unnoticed.
        for (const char *name : { "b", "c", "a" })
            model.appendRow({ new QStandardItem(name), new QStandardItem(name) });
        // The mark is header data of the source model; the view sees it through the proxy.
        model.setHeaderData(0, Qt::Horizontal, true, Role::HeaderSortRole);
        VogGUI::VogSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        VogGUI::VogTableView view;
        view.setModel(&proxy);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHeaderView *header = view.horizontalHeader();
        // Press and release fall on the same point, five pixels inside the section. The position
        // is asked for on each call because it belongs to the header's current layout.
        auto clickSection = [&](int section) {
            SyntheticMouse mouse(header->viewport());
            const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
            mouse.press(at);
            mouse.release(at);
        };
        // The names are read through the proxy, because sorting reorders the proxy's rows and
        // leaves the source model as it was filled.
        auto column = [&] {
            QStringList names;
            for (int row = 0; row < proxy.rowCount(); ++row)
                names << proxy.index(row, 0).data().toString();
            return names.join(QString());
        };
        clickSection(0);
        QCOMPARE(column(), QString("abc"));
        QVERIFY(header->isSortIndicatorShown());
        // A second click on the same section turns the order round: abc becomes cba.
        clickSection(0);
        QCOMPARE(column(), QString("cba"));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Column 1 carries no mark: a click leaves the order.
        clickSection(1);
        // The columns hold equal text, so a new ascending sort by column 1 would show up here as
        // abc.
        QCOMPARE(column(), QString("cba"));
    }

    // The download lists' header: widths as header data, a check box in column 0 that checks the
    // column (and sorts nothing), and a click on a cell reported after its check box has turned.
    void headerCheckBoxChecksItsColumn()
    {
        QStandardItemModel model(0, 2);
        for (const char *name : { "b", "a", "c" }) {
            auto *check = new QStandardItem;
            check->setCheckable(true);
            model.appendRow({ check, new QStandardItem(name) });
        }
        model.setHeaderData(0, Qt::Horizontal, 1, Role::HeaderCheckBoxRole);
        // The box's state lives in the model's header data under the usual check state role,
        // beside the mark that asks for the box.
        model.setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
        // The widths are set before the view has the model, so the first two size checks cover
        // what is read on attaching. The later change to 90 covers an update while the view is
        // showing.
        model.setHeaderData(0, Qt::Horizontal, 32, Role::HeaderWidthRole);
        model.setHeaderData(1, Qt::Horizontal, 140, Role::HeaderWidthRole);
        VogGUI::VogTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.horizontalHeader()->sectionSize(0), 32);
        QCOMPARE(view.horizontalHeader()->sectionSize(1), 140);
        model.setHeaderData(1, Qt::Horizontal, 90, Role::HeaderWidthRole);
        QCOMPARE(view.horizontalHeader()->sectionSize(1), 90);

        QList<Qt::CheckState> states;
        connect(view.HeaderView(), &VogGUI::VogHeaderView::SignalCheckStateChanged, this,
            [&states](Qt::CheckState state) { states << state; });
        QHeaderView *header = view.horizontalHeader();
        // 16 is the middle of the 32-pixel section, where the check box is expected.
        const QPoint box(header->sectionViewportPosition(0) + 16, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0], Qt::Checked);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model.item(row, 0)->checkState(), Qt::Checked);
        // The names went in as b, a, c; b still in the first row shows that the click on the box
        // did not sort.
        QCOMPARE(model.item(0, 1)->text(), QString("b"));
        // The second click goes the other way: the signal reports Unchecked and the rows lose
        // their marks. This also leaves row 1 unchecked for the cell click below.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(states[1], Qt::Unchecked);
        QCOMPARE(model.item(2, 0)->checkState(), Qt::Unchecked);

        QSignalSpy clicks(&view, &VogGUI::VogTableView::SignalClicked);
        const QRect cell = view.visualRect(model.index(1, 0));
        // These checks run while the signal is being emitted, which is how they see that the item
        // was already turned by then. A failed QCOMPARE returns only from the lambda, though it
        // still fails the test, and the spy's count proves that the signal came at all.
        QObject::connect(&view, &VogGUI::VogTableView::SignalClicked, &view, [&](const QModelIndex &index) {
            QCOMPARE(index, model.index(1, 0));
            QCOMPARE(model.item(1, 0)->checkState(), Qt::Checked);
        });
        // Six pixels from the cell's left edge lies on the item's check box, so one click both
        // turns the box and is reported.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 6, cell.center().y()));
        QCOMPARE(clicks.size(), 1);

        // With the last row gone the box is unchecked again.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        model.removeRows(0, 3);
        QCOMPARE(view.HeaderView()->CheckState(0), Qt::Unchecked);
    }

    // An icon set names SVG files and its size; the state cells show their word beside the icon.
    void iconSetsDrawSvgAtTheirSizeWithTheTextBeside()
    {
        // The directory and the file in it are deleted when this object goes out of scope, so it
        // has to outlive the painting below.
        QTemporaryDir dir;
        const QString svg = dir.filePath("dot.svg");
        QFile file(svg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
                   "<rect width='10' height='10' fill='#1e90ff'/></svg>");
        // Closing flushes the text to disk, so the icon is not read from a half-written file.
        file.close();
        QStandardItemModel model(1, 1);
        auto *cell = new QStandardItem("Waiting");
        // Keys 0 and 1 hold file paths while key 4 holds the size to draw at. The SVG itself is 10
        // by 10, so a 20 by 20 button can only come from key 4.
        cell->setData(QVariant::fromValue(VogGUI::IconSet { { 0, svg }, { 1, svg }, { 4, QSize(20, 20) } }),
            Role::PixmapButton1Role);
        cell->setData(int(Qt::AlignLeft | Qt::AlignVCenter), Role::PixmapAlignmentRole);
        model.setItem(0, 0, cell);
        VogGUI::VogTableView view;
        // A view does not take ownership of its delegate; the parent passed here is what deletes
        // it.
        view.setItemDelegate(new VogGUI::VogTableViewItemDelegateSvg(&view));
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.setColumnWidth(0, 160);
        view.setRowHeight(0, 30);
        view.resize(200, 60);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect rect = view.visualRect(model.index(0, 0));
        // The static function gives the button rectangles for a cell without painting, so the
        // pixel checks below can use its answer as their positions.
        const QVector<VogGUI::VogBaseViewItemDelegate::PixmapButton> buttons
            = VogGUI::VogBaseViewItemDelegate::PixmapButtons(model.index(0, 0), rect);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0].rect.size(), QSize(20, 20));
        QCOMPARE(buttons[0].rect.left(), rect.left());
        const QImage shot = view.viewport()->grab().toImage();
        QCOMPARE(Colour(shot, buttons[0].rect.center()), QColor(0x1e, 0x90, 0xff));
        // A QRect's bottomRight is its last inside pixel, so the blue there shows that the picture
        // was scaled to fill all 20 pixels.
        QCOMPARE(Colour(shot, buttons[0].rect.bottomRight()), QColor(0x1e, 0x90, 0xff));
        // The word is drawn right of the icon: dark pixels there.
        int ink = 0;
        // The count starts past the icon because its blue has a grey value of about 122, which is
        // below 128 and would pass for ink. Each comparison adds 1 for a dark pixel and 0
        // otherwise.
        for (int x = buttons[0].rect.right() + 2; x < rect.right(); ++x)
            for (int y = rect.top(); y < rect.bottom(); ++y)
                ink += qGray(shot.pixel(x, y)) < 128;
        QVERIFY(ink > 20);
    }

    void treeOpensAndClosesOneSubtreeAndReportsClicks()
    {
        VogGUI::VogStandardItemModel model;
        // The nodes form a chain a, a1, a11, a111, so three levels can be opened, with b and its
        // child as a neighbour that has to stay untouched.
        auto *a = new QStandardItem("a");
        auto *a1 = new QStandardItem("a1");
        auto *a11 = new QStandardItem("a11");
        a11->appendRow(new QStandardItem("a111"));
        a1->appendRow(a11);
        a->appendRow(a1);
        auto *b = new QStandardItem("b");
        b->appendRow(new QStandardItem("b1"));
        model.appendRow(a);
        model.appendRow(b);
        VogGUI::VogTreeView tree;
        // Set before there is a model: it holds for the model that comes.
        tree.SetColumnResizeToContents(0);
        tree.setModel(&model);
        QCOMPARE(tree.header()->sectionResizeMode(0), QHeaderView::ResizeToContents);

        tree.ExpandAll(a->index());
        QVERIFY(tree.isExpanded(a->index()) && tree.isExpanded(a1->index()) && tree.isExpanded(a11->index()));
        QVERIFY(!tree.isExpanded(b->index()));
        // b is opened by hand so that the next step can show CollapseAll leaves other subtrees
        // open.
        tree.expand(b->index());
        // A plain collapse in QTreeView keeps the expanded state of the nodes below, so a1 and a11
        // are checked as well as a.
        tree.CollapseAll(a->index());
        QVERIFY(!tree.isExpanded(a->index()) && !tree.isExpanded(a1->index()) && !tree.isExpanded(a11->index()));
        QVERIFY(tree.isExpanded(b->index()));

        tree.resize(200, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy clicked(&tree, &VogGUI::VogTreeView::SignalClicked);
        SyntheticMouse mouse(tree.viewport());
        // With a closed, b is the second row on screen. The point is taken after the window is
        // shown, so it fits the final layout.
        const QPoint onB = tree.visualRect(b->index()).center();
        mouse.press(onB, Qt::RightButton);
        mouse.release(onB, Qt::RightButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].value<QModelIndex>(), b->index());
        // The tree reports the right button too and passes the button along, whereas the table's
        // picture buttons ignore it.
        QCOMPARE(clicked[0][1].toInt(), int(Qt::RightButton));
        // Pressed on one node, released on another: no click.
        mouse.press(onB);
        mouse.release(tree.visualRect(a->index()).center());
        QCOMPARE(clicked.size(), 1);

        // Model resets bring the column setting back.
        model.clear();
        model.appendRow(new QStandardItem("c"));
        QCOMPARE(tree.header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    }

    void styleSheetsSelectTheKitViewsByTheirClass()
    {
        // A style sheet's type selector is matched against this meta object name, with each ::
        // written as --. Without its own Q_OBJECT entry the class would carry its base's name and
        // the selector below would miss it.
        QCOMPARE(VogGUI::VogTreeView::staticMetaObject.className(), "VogGUI::VogTreeView");
        VogGUI::VogStandardItemModel model;
        model.appendRow(new QStandardItem("node"));
        QWidget host;
        host.setStyleSheet("VogGUI--VogTreeView { background-color: rgb(10, 120, 30); border: none; }");
        auto *tree = new VogGUI::VogTreeView(&host);
        tree->setModel(&model);
        tree->setGeometry(0, 0, 150, 150);
        host.resize(150, 150);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The single row lies at the top, so the point (100, 120) falls on empty viewport and
        // shows the background and not an item.
        QCOMPARE(Colour(tree->viewport()->grab().toImage(), QPoint(100, 120)), QColor(10, 120, 30));
    }

    void searchBoxSearchesOnReturnAndButtonOnly()
    {
        VogGUI::VogSearchEdit box;
        box.resize(200, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList searched;
        // The signal passes its text by non-const reference, so the lambda stores a copy and
        // leaves the original alone.
        connect(&box, &VogGUI::VogSearchEdit::SignalSearchBtnClicked, this,
            [&searched](QString &text) { searched << text; });
        QTest::keyClicks(&box, "Gate 2");
        QVERIFY(searched.isEmpty());
        QTest::keyClick(&box, Qt::Key_Return);
        box.SearchButton()->click();
        // Return and the button add one entry each, and the six typed characters add none.
        QCOMPARE(searched, QStringList({ "Gate 2", "Gate 2" }));
        // Emptied by the program: no search. Emptied by hand: a search for everything.
        box.ClearTextContent();
        QCOMPARE(box.text(), QString());
        QCOMPARE(searched.size(), 2);
        // Typing x starts no search; deleting it leaves the box empty by hand, which adds the one
        // empty entry.
        QTest::keyClicks(&box, "x");
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(searched, QStringList({ "Gate 2", "Gate 2", "" }));
    }

    void customDialogButtonsReportTheirOwnClicks()
    {
        VogGUI::VogCustomDialog dialog(
            nullptr, VogGUI::VogCustomDialog::OkButton | VogGUI::VogCustomDialog::CancelButton, 1);
        // Buttons are looked up by number, and a number the dialog has no button for gives null,
        // as 0x800 does below. The button under 0x2000 exists from the start but stays hidden
        // until it is asked for.
        QPushButton *ok = dialog.GetButton(0x400);
        QPushButton *other = dialog.GetButton(0x2000);
        QPushButton *cancel = dialog.GetButton(0x400000);
        QVERIFY(ok && other && cancel);
        QVERIFY(!dialog.GetButton(0x800));
        // isHidden tells whether a button itself was hidden. isVisible would be false for all
        // three here, as the dialog is not on screen yet.
        QVERIFY(!ok->isHidden() && other->isHidden() && !cancel->isHidden());
        dialog.SetButtonVisible(0x2000, true);
        QVERIFY(!other->isHidden());
        dialog.SetButtonText(0x400, "Add");
        QCOMPARE(ok->text(), QString("Add"));

        QSignalSpy okSpy(&dialog, &VogGUI::VogCustomDialog::SignalOkButtonClicked);
        QSignalSpy otherSpy(&dialog, &VogGUI::VogCustomDialog::SignalOtherButtonClicked);
        QSignalSpy cancelSpy(&dialog, &VogGUI::VogCustomDialog::SignalCancelButtonClicked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        other->click();
        QCOMPARE(otherSpy.size(), 1);
        ok->click();
        cancel->click();
        QCOMPARE(okSpy.size(), 1);
        QCOMPARE(cancelSpy.size(), 1);
        // The other button's count is still 1 after the clicks on OK and Cancel, so no click is
        // reported through a neighbour's signal.
        QCOMPARE(otherSpy.size(), 1);
        // The buttons leave the dialog's fate to its owner.
        QVERIFY(dialog.isVisible());
    }

    void lineEditShowsItsErrorStateAndHint()
    {
        QWidget window;
        window.resize(300, 120);
        auto *edit = new VogGUI::VogLineEdit(&window);
        edit->setGeometry(20, 20, 200, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!edit->errorState());
        // The point (100, 0) lies in the top row of pixels, halfway along the 200-pixel field, so
        // it samples the frame and not the text area.
        QVERIFY(Colour(edit->grab().toImage(), QPoint(100, 0)) != QColor(0xe0, 0x43, 0x43));
        edit->setErrorState(true);
        QVERIFY(edit->errorState());
        QCOMPARE(Colour(edit->grab().toImage(), QPoint(100, 0)), QColor(0xe0, 0x43, 0x43));

        edit->showErrorHint(true, "Invalid IP name!");
        QVERIFY(edit->isErrorHintVisible());
        QCOMPARE(edit->errorHintText(), QString("Invalid IP name!"));
        edit->showErrorHint(false, QString());
        QVERIFY(!edit->isErrorHintVisible());
        // A hint does not outlive its field on screen.
        edit->showErrorHint(true, "Port error");
        // Only the parent window is hidden; the field gets no call of its own and has to notice
        // that it left the screen.
        window.hide();
        QVERIFY(!edit->isErrorHintVisible());
    }

    void messageBoxOffersNoticeAndCloseButtons_data()
    {
        // Qt Test calls the test once per row. The columns hold the button flags for the box, the
        // object name of the button to press, and the number the call should return.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("notice") << 16384 << "confirmButton" << 16384;
        QTest::newRow("ok of ok and close") << (1024 | 4194304) << "okButton" << 1024;
        QTest::newRow("close of ok and close") << (1024 | 4194304) << "closeButton" << 4194304;
        // Closed by the title bar: the box's Close button is the answer.
        QTest::newRow("title bar") << (1024 | 4194304) << "VogDialogCloseBtn" << 4194304;
    }

    void messageBoxOffersNoticeAndCloseButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(int, answer);
        // With 0 as the default answer the calls below open a real box, which the timer can find
        // and press.
        VogGUI::sim::SetDefaultMessageBoxAnswer(0);
        QStringList offered;
        // ShowInformation blocks until the box is answered, so the press has to be scheduled
        // before the call. The zero timer fires once the box runs its event loop. The captured
        // locals are still alive then, because this function waits in that call.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "VogMessageBox" || !w->isVisible())
                    continue;
                for (const char *name : { "okButton", "confirmButton", "cancelButton", "closeButton" }) {
                    // The names are gathered before the click, since the box may be gone once it
                    // is answered.
                    if (w->findChild<QPushButton *>(name))
                        offered << name;
                }
                w->findChild<QPushButton *>(press)->click();
            }
        });
        QCOMPARE(VogGUI::VogMessageBox::ShowInformation(nullptr, "Prompt", "text", buttons), answer);
        // Each flag is tested on its own bit: for 1024 | 4194304 the mask 1024 gives true and
        // 16384 gives false, so okButton has to be there and confirmButton not.
        QCOMPARE(offered.contains("okButton"), bool(buttons & 1024));
        QCOMPARE(offered.contains("confirmButton"), bool(buttons & 16384));
        QCOMPARE(offered.contains("closeButton"), bool(buttons & 4194304));
        QVERIFY(!offered.contains("cancelButton"));

        // The test face answers them too.
        VogGUI::sim::QueueMessageBoxAnswer(16384);
        // The timer has already fired and nobody presses a button here, so the call can return
        // only through the queued answer.
        QCOMPARE(VogGUI::VogMessageBox::ShowInformation(nullptr, "Prompt", "scripted", 16384), 16384);
    }

    void switchReportsItsState()
    {
        VogGUI::VogSwitchButton button;
        QCOMPARE(button.sizeHint(), QSize(36, 18));
        QVERIFY(button.isCheckable());
        QSignalSpy toggled(&button, &QAbstractButton::toggled);
        button.resize(36, 18);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // Without a position QTest clicks the widget's centre, which is also how the switch is
        // used by hand.
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isChecked());
        QCOMPARE(toggled.size(), 1);
        // The knob moves to the right and the track takes the accent colour.
        const QImage on = button.grab().toImage();
        QCOMPARE(Colour(on, QPoint(5, 9)), QColor(0x2b, 0x58, 0xf9));
        // 27 is 36 - 9, half the height in from the right end, which is the knob's centre when on.
        // The point 5 pixels from the left then shows bare track.
        QCOMPARE(Colour(on, QPoint(27, 9)), QColor(Qt::white));
    }
};

// The macro creates the QApplication that the widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestVogGuiViews)
#include "test_voggui_views.moc"
