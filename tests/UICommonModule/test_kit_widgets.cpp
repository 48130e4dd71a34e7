// The widget kit's tables and small widgets: the list proxy's order of addresses and names, its
// centring and tool tips, the picture button's strips, states and resized pictures, the copy
// menu, the row of cell buttons, the delegate without focus, the title label's placements and
// the required-field line edit.

#include "SyntheticMouse.h"

#include "UICommonModule/PixmapButtonEx.h"
#include "UICommonModule/QListSortFilterProxyModel.h"
#include "UICommonModule/QNoFocusItemDelegate.h"
#include "UICommonModule/QTableOperateWidget.h"
#include "UICommonModule/StyledCopyTableView.h"
#include "UICommonModule/VogLineEditEx.h"
#include "UICommonModule/VogStandardItemModelEx.h"
#include "UICommonModule/VogWindowTitleLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

namespace {

// The proxy with its comparison open to the test.
class OpenProxy : public QListSortFilterProxyModel
{
public:
    using QListSortFilterProxyModel::lessThan;
};

// As the decoder page's proxy does: an empty cell shows "N/A".
class NaProxy : public QListSortFilterProxyModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && QListSortFilterProxyModel::data(index, role).toString().isEmpty())
            return QStringLiteral("N/A");
        return QListSortFilterProxyModel::data(index, role);
    }
};

QStandardItem *Keyed(const QString &display, const QStringList &keys, bool address)
{
    auto *item = new QStandardItem(display);
    item->setData(keys.size(), QListSortFilterProxyModel::SortKeyCountRole);
    for (int i = 0; i < keys.size(); ++i)
        item->setData(keys[i], QListSortFilterProxyModel::FirstSortKeyRole + i);
    if (address)
        item->setData("IP", QListSortFilterProxyModel::SortKindRole);
    return item;
}

QStringList SortedColumn(QStandardItemModel &model, Qt::SortOrder order = Qt::AscendingOrder)
{
    QListSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0, order);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, 0).data().toString();
    return shown;
}

// A picture whose every pixel tells where it came from: red = 2x, green = 2y (up to 127 x 127).
QPixmap Coded(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, 0));
    return QPixmap::fromImage(image);
}

QPoint SourceOf(const QImage &image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return QPoint(qRed(pixel) / 2, qGreen(pixel) / 2);
}

// The first and last columns of a widget's picture that hold dark (text) pixels; -1 without any.
struct Ink
{
    int first = -1;
    int last = -1;
};

Ink InkColumns(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return { first, last };
}

} // namespace

class TestKitWidgets : public QObject
{
    Q_OBJECT

private slots:
    void addressesSortByTheirNumbersAndBeforeTexts()
    {
        // One table as the decoder page fills its address column: the address, then the name.
        QStandardItemModel model;
        const QList<QStringList> rows
            = { { "10.0.0.10", "b" }, { "Local", "f" }, { "10.0.0.9", "a" }, { "192.168.10.1", "c" }, { "", "g" },
                  { "192.168.1.2", "d" }, { "cam 10.0.0.1", "e" }, { "10.0.0.9", "Z" } };
        for (const QStringList &keys : rows)
            model.appendRow(Keyed(keys[0] + "|" + keys[1], keys, true));
        // "cam 10.0.0.1" holds an address, yet its first part reads "cam 10", which is 0. Equal
        // addresses go by the name, compared as bytes ("Z" before "a"). Texts without an address
        // follow the addresses and compare as names.
        const QStringList ascending = { "cam 10.0.0.1|e", "10.0.0.9|Z", "10.0.0.9|a", "10.0.0.10|b", "192.168.1.2|d",
            "192.168.10.1|c", "|g", "Local|f" };
        QCOMPARE(SortedColumn(model), ascending);
    }

    void namesCompareInTheNationalCodePage()
    {
        // In GB18030 李 (C0 EE) comes before 张 (D5 C5), unlike their UTF-8 bytes; "B" before "a".
        QStandardItemModel model;
        for (const char *name : { "\xE5\xBC\xA0", "a", "\xE6\x9D\x8E", "B" })
            model.appendRow(Keyed(QString::fromUtf8(name), { QString::fromUtf8(name) }, false));
        QCOMPARE(SortedColumn(model),
            QStringList({ "B", "a", QString::fromUtf8("\xE6\x9D\x8E"), QString::fromUtf8("\xE5\xBC\xA0") }));
        // Without the "IP" mark an address is a name: "10.0.0.10" before "10.0.0.9".
        QStandardItemModel plain;
        for (const char *address : { "10.0.0.9", "10.0.0.10" })
            plain.appendRow(Keyed(address, { address }, false));
        QCOMPARE(SortedColumn(plain), QStringList({ "10.0.0.10", "10.0.0.9" }));
    }

    void rowsWithoutComparableKeysKeepTheirOrder()
    {
        QStandardItemModel model;
        model.appendRow(Keyed("two keys", { "b", "x" }, false));
        model.appendRow(Keyed("one key", { "a" }, false));
        model.appendRow(new QStandardItem("no keys"));
        model.appendRow(Keyed("second decides 2", { "k", "2" }, false));
        model.appendRow(Keyed("second decides 1", { "k", "1" }, false));
        model.setItem(0, 1, new QStandardItem("other column"));
        OpenProxy proxy;
        proxy.setSourceModel(&model);
        auto less
            = [&](int a, int b, int column = 0) { return proxy.lessThan(model.index(a, 0), model.index(b, column)); };
        // Different key counts: neither is less, both ways; no keys the same.
        QVERIFY(!less(0, 1) && !less(1, 0));
        QVERIFY(!less(1, 2) && !less(2, 1));
        QVERIFY(!less(0, 0, 1));
        // Equal first keys: the second decides.
        QVERIFY(less(4, 3) && !less(3, 4));
        QCOMPARE(SortedColumn(model).mid(0, 3), QStringList({ "two keys", "one key", "no keys" }));
    }

    void everyCellIsCentredAndShowsItsTextAsToolTip()
    {
        QStandardItemModel source;
        auto *left = new QStandardItem("left");
        left->setTextAlignment(Qt::AlignLeft);
        source.appendRow({ left, new QStandardItem("") });
        NaProxy proxy;
        proxy.setSourceModel(&source);
        QCOMPARE(proxy.index(0, 0).data(Qt::TextAlignmentRole).toInt(), 132);
        QCOMPARE(proxy.index(0, 1).data(Qt::TextAlignmentRole).toInt(), 132);

        QToolTip::hideText();
        proxy.index(0, 0).data(Qt::ToolTipRole);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("left"));
        // The tip is the text as the (sub)class shows it.
        proxy.index(0, 1).data(Qt::ToolTipRole);
        QCOMPARE(QToolTip::text(), QString("N/A"));
        QToolTip::hideText();

        UICommonMdl::VogStandardItemModelEx centred(1, 2, true);
        UICommonMdl::VogStandardItemModelEx firstFree(1, 2, false);
        for (auto *model : { &centred, &firstFree }) {
            model->setItem(0, 0, new QStandardItem("a"));
            model->item(0, 0)->setTextAlignment(Qt::AlignRight);
        }
        QCOMPARE(centred.index(0, 0).data(Qt::TextAlignmentRole).toInt(), 132);
        QCOMPARE(firstFree.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QCOMPARE(firstFree.index(0, 1).data(Qt::TextAlignmentRole).toInt(), 132);
    }

    void stripsAreCutIntoWholeFrames()
    {
        QTemporaryDir dir;
        // Five frames in 103 pixels: 20 each, the last three columns unused.
        const QString strip = dir.filePath("strip.png");
        QVERIFY(Coded(103, 4).save(strip));
        PixmapButtonEx button(strip, QString());
        for (int look = PixmapButtonEx::NormalLook; look < PixmapButtonEx::LookCount; ++look) {
            const QImage frame = button.GetPixmap(PixmapButtonEx::Look(look)).toImage();
            QCOMPARE(frame.size(), QSize(20, 4));
            QCOMPARE(SourceOf(frame, 0, 0), QPoint(20 * look, 0));
            QCOMPARE(SourceOf(frame, 19, 3), QPoint(20 * look + 19, 3));
        }
        // Four frames: the selected look copies the hover one.
        button.LoadPixmapStrip(strip, 4);
        QCOMPARE(button.GetPixmap(PixmapButtonEx::NormalLook).width(), 25);
        QCOMPARE(button.GetPixmap(PixmapButtonEx::SelectedLook).toImage(),
            button.GetPixmap(PixmapButtonEx::HoverLook).toImage());
        // Unreadable files and unknown counts change nothing; a strip narrower than its count
        // leaves the button to the plain painting.
        const QImage before = button.GetPixmap(PixmapButtonEx::NormalLook).toImage();
        button.LoadPixmapStrip(dir.filePath("missing.png"), 5);
        button.LoadPixmapStrip(strip, 3);
        button.LoadAltPixmapStrip(dir.filePath("missing.png"));
        QCOMPARE(button.GetPixmap(PixmapButtonEx::NormalLook).toImage(), before);
        QVERIFY(button.GetPixmap(PixmapButtonEx::NormalLook, true).isNull());
        QVERIFY(Coded(3, 4).save(dir.filePath("narrow.png")));
        button.LoadPixmapStrip(dir.filePath("narrow.png"), 5);
        QVERIFY(button.CurrentPixmap().isNull());
    }

    void growingKeepsTheCornersAndRepeatsTheSeams()
    {
        const QImage grown = PixmapButtonEx::StretchedPixmap(Coded(20, 20), QSize(100, 30)).toImage();
        QCOMPARE(grown.size(), QSize(100, 30));
        // cx = cy = 10: corners at (0,0), (90,0), (0,20), (90,20); seams are column 9 and row 9.
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 100; ++x) {
                const int sx = x < 10 ? x : (x >= 90 ? x - 80 : 9);
                const int sy = y < 10 ? y : (y >= 20 ? y - 10 : 9);
                QCOMPARE(SourceOf(grown, x, y), QPoint(sx, sy));
            }
        }
    }

    void shrinkingKeepsTheFourCornerQuarters()
    {
        const QImage shrunk = PixmapButtonEx::CroppedPixmap(Coded(20, 20), QSize(10, 10)).toImage();
        QCOMPARE(shrunk.size(), QSize(10, 10));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                QCOMPARE(SourceOf(shrunk, x, y), QPoint(x < 5 ? x : x + 10, y < 5 ? y : y + 10));
    }

    void resizesFollowTheHoverPictureAndSpareTheAlternateSet()
    {
        QWidget parent;
        parent.resize(200, 100);
        PixmapButtonEx button(&parent);
        const QPixmap picture = Coded(20, 20);
        button.resize(20, 20);
        // Shown, so that every resize is delivered at once.
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        button.SetPixmaps(picture, picture, picture, picture, picture);
        button.SetAltPixmaps(picture, picture, picture, picture, picture);

        button.resize(100, 30);
        QCOMPARE(button.GetPixmap(PixmapButtonEx::NormalLook).size(), QSize(100, 30));
        QCOMPARE(button.GetPixmap(PixmapButtonEx::NormalLook, true).size(), QSize(20, 20));
        // Wider but lower than the hover picture: nothing changes.
        button.resize(120, 20);
        QCOMPARE(button.GetPixmap(PixmapButtonEx::HoverLook).size(), QSize(100, 30));
        // Smaller both ways: the pictures are cropped from their resized form.
        button.resize(40, 20);
        const QImage cropped = button.GetPixmap(PixmapButtonEx::PressedLook).toImage();
        QCOMPARE(cropped.size(), QSize(40, 20));
        QCOMPARE(SourceOf(cropped, 39, 0), QPoint(19, 0));
        // A layout squeezing the button to nothing does not lose its pictures.
        button.resize(0, 0);
        button.resize(40, 20);
        QCOMPARE(button.GetPixmap(PixmapButtonEx::PressedLook).toImage(), cropped);
    }

    void mouseMovesTheStateAndEveryButtonReports()
    {
        // No pictures: the plain push button paints, yet the six signals come.
        PixmapButtonEx button("Fuse");
        button.resize(80, 24);
        QSignalSpy left(&button, &PixmapButtonEx::sgnLeftClicked);
        QSignalSpy right(&button, &PixmapButtonEx::sgnRightClicked);
        QSignalSpy released(&button, &PixmapButtonEx::sgnReleased);
        QSignalSpy entered(&button, &PixmapButtonEx::sgnEnter);
        QSignalSpy leaving(&button, &PixmapButtonEx::sgnLeave);
        QSignalSpy moved(&button, &PixmapButtonEx::sgnMove);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        SyntheticMouse mouse(&button);
        auto send = [&](QEvent::Type type) {
            QEvent event(type);
            QApplication::sendEvent(&button, &event);
        };

        QCOMPARE(button.GetState(), PixmapButtonEx::Normal);
        send(QEvent::Enter);
        QCOMPARE(button.GetState(), PixmapButtonEx::Hover);
        mouse.press(QPoint(10, 10), Qt::RightButton);
        QCOMPARE(button.GetState(), PixmapButtonEx::Pressed);
        QCOMPARE(right.size(), 1);
        QCOMPARE(left.size(), 0);
        mouse.release(QPoint(10, 10), Qt::RightButton);
        mouse.press(QPoint(10, 10), Qt::MiddleButton);
        QCOMPARE(left.size(), 1);
        mouse.release(QPoint(10, 10), Qt::MiddleButton);
        mouse.press(QPoint(10, 10));
        mouse.move(QPoint(12, 10));
        QCOMPARE(moved.size(), 1);
        mouse.release(QPoint(12, 10));
        // After a release over the button the hover look stays until the mouse leaves.
        QCOMPARE(button.GetState(), PixmapButtonEx::Hover);
        QCOMPARE(released.size(), 3);
        QCOMPARE(clicked.size(), 1);
        send(QEvent::Leave);
        QCOMPARE(button.GetState(), PixmapButtonEx::Normal);
        QCOMPARE(leaving.size(), 1);

        // A selected button keeps its look: entering emits nothing, leaving returns to it.
        button.SetSelected(true);
        QCOMPARE(button.GetState(), PixmapButtonEx::Selected);
        send(QEvent::Enter);
        QCOMPARE(button.GetState(), PixmapButtonEx::Selected);
        QCOMPARE(entered.size(), 1);
        send(QEvent::Leave);
        QCOMPARE(button.GetState(), PixmapButtonEx::Selected);
        button.SetSelected(false);
        QCOMPARE(button.GetState(), PixmapButtonEx::Normal);
    }

    void lookFollowsStateSetAndEnabledState()
    {
        PixmapButtonEx button;
        QPixmap normal(4, 4), hover(4, 4), selected(4, 4), alternate(4, 4);
        normal.fill(Qt::red);
        hover.fill(Qt::green);
        selected.fill(Qt::blue);
        alternate.fill(Qt::yellow);
        button.SetPixmaps(normal, hover, QPixmap(), QPixmap(), selected);
        // Without an alternate normal picture the primary set stays.
        button.UsePrimaryPixmaps(false);
        QVERIFY(button.IsUsingPrimaryPixmaps());
        button.SetAltPixmaps(alternate, alternate, alternate, alternate, alternate);
        button.UsePrimaryPixmaps(false);
        QVERIFY(!button.IsUsingPrimaryPixmaps());
        QCOMPARE(button.CurrentPixmap().toImage().pixelColor(0, 0), QColor(Qt::yellow));
        button.UsePrimaryPixmaps(true);
        QCOMPARE(button.CurrentPixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        button.SetSelected(true);
        QCOMPARE(button.CurrentPixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
        // Disabled without a disabled picture: the plain painting, whatever else is set.
        button.setEnabled(false);
        QVERIFY(button.CurrentPixmap().isNull());
        button.resize(40, 20);
        QVERIFY(button.grab().toImage().pixelColor(20, 10) != QColor(Qt::blue));
        button.setEnabled(true);
        QCOMPARE(button.grab().toImage().pixelColor(20, 10), QColor(Qt::blue));
    }

    void copyMenuCopiesTheCurrentCell()
    {
        QStandardItemModel model(2, 2);
        model.setItem(0, 0, new QStandardItem("192.168.1.40"));
        model.setItem(1, 1, new QStandardItem("under the mouse"));
        model.setItem(1, 0, new QStandardItem(""));
        StyledCopyTableView view;
        view.setModel(&model);
        view.resize(300, 150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(model.index(0, 0));
        QApplication::clipboard()->setText("before");

        // Runs the menu the view opens: chooses "Copy" or closes it; records what it offered.
        QStringList offered;
        auto answerMenu = [&offered](bool choose) {
            QTimer::singleShot(0, [&offered, choose] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction *action : menu->actions())
                    offered << action->text();
                if (choose)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
                else
                    menu->close();
            });
        };

        // Closing the menu changes nothing.
        answerMenu(false);
        view.OnRightMenu(view.visualRect(model.index(1, 1)).center());
        QCOMPARE(offered, QStringList { "Copy" });
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));

        // A right click elsewhere still copies the current cell.
        answerMenu(true);
        const QPoint elsewhere = view.visualRect(model.index(1, 1)).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, elsewhere, view.viewport()->mapToGlobal(elsewhere));
        QApplication::sendEvent(view.viewport(), &rightClick);
        QCOMPARE(QApplication::clipboard()->text(), QString("192.168.1.40"));

        // An empty current cell opens no menu.
        offered.clear();
        view.setCurrentIndex(model.index(1, 0));
        answerMenu(true);
        view.OnRightMenu(QPoint());
        QCoreApplication::processEvents();
        QVERIFY(offered.isEmpty());
    }

    void cellButtonsLieCentredInTheOrderAdded()
    {
        // As the video-wall page's channel list holds them: one row widget in a cell 22 pixels high
        // (a 23-pixel row less its grid line), the top margin and the buttons.
        QStandardItemModel model(1, 1);
        QTableView table;
        table.setModel(&model);
        table.setColumnWidth(0, 150);
        table.verticalHeader()->setMinimumSectionSize(1);
        table.setRowHeight(0, 23);
        table.resize(300, 100);
        auto *row = new QTableOperateWidget;
        QList<QPushButton *> buttons;
        for (const char *name : { "btnPlay", "btnUp", "btnDown" }) {
            auto *button = new QPushButton;
            button->setObjectName(name);
            button->setFixedSize(18, 18);
            button->setFocusPolicy(Qt::NoFocus);
            row->AddWidget(button);
            buttons << button;
        }
        table.setIndexWidget(model.index(0, 0), row);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QRect cell = table.visualRect(model.index(0, 0));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(buttons[i]->parentWidget(), row);
            QCOMPARE(buttons[i]->mapTo(table.viewport(), QPoint()).y() - cell.top(), 4);
            if (i > 0)
                QCOMPARE(buttons[i]->x(), buttons[i - 1]->x() + 18 + 4);
        }
        const int leftRoom = buttons.first()->x();
        const int rightRoom = row->width() - (buttons.last()->x() + 18);
        QVERIFY2(qAbs(leftRoom - rightRoom) <= 1, qPrintable(QString("%1 %2").arg(leftRoom).arg(rightRoom)));
    }

    void focusedItemsPaintLikeUnfocusedOnes()
    {
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem("Screen 1"));
        QTableView view;
        view.setModel(&model);
        auto paint = [&](QStyledItemDelegate &delegate, bool focus) {
            QImage image(120, 30, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.rect = QRect(0, 0, 120, 30);
            option.state |= QStyle::State_Selected | QStyle::State_Enabled;
            if (focus)
                option.state |= QStyle::State_HasFocus;
            delegate.paint(&painter, option, model.index(0, 0));
            return image;
        };
        QNoFocusItemDelegate noFocus;
        QCOMPARE(paint(noFocus, true), paint(noFocus, false));
        // The plain delegate does draw the focus here, so the comparison above means something.
        QStyledItemDelegate plain;
        QVERIFY(paint(plain, true) != paint(plain, false));
    }

    void titleSitsOnTheBarsCentreWhenItFits_data()
    {
        QTest::addColumn<int>("labelX");
        QTest::addColumn<int>("labelWidth");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("placement");
        // The bar is 300 wide; the title about 50.
        QTest::newRow("bar centre") << 0 << 220 << int(Qt::AlignCenter) << "bar centre";
        QTest::newRow("past the right edge") << 0 << 160 << int(Qt::AlignCenter) << "right";
        QTest::newRow("past the left edge") << 140 << 160 << int(Qt::AlignCenter) << "left";
        QTest::newRow("no centring") << 0 << 220 << int(Qt::AlignLeft | Qt::AlignVCenter) << "left";
    }

    void titleSitsOnTheBarsCentreWhenItFits()
    {
        QFETCH(int, labelX);
        QFETCH(int, labelWidth);
        QFETCH(int, alignment);
        QFETCH(QString, placement);
        QWidget bar;
        bar.setFixedSize(300, 24);
        auto *title = new UICommonMdl::VogWindowTitleLabel(&bar);
        title->setObjectName("pTitleLabel");
        title->setGeometry(labelX, 0, labelWidth, 24);
        title->setAlignment(Qt::Alignment(alignment));
        title->SetTitle("Screen 12");
        QCOMPARE(title->GetTitle(), QString("Screen 12"));
        QCOMPARE(title->text(), QString());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const Ink ink = InkColumns(title);
        QVERIFY(ink.first >= 0);
        const int width = title->fontMetrics().horizontalAdvance("Screen 12");
        QVERIFY(width < labelWidth);
        if (placement == "bar centre") {
            const int centre = title->mapFromParent(QPoint(bar.rect().center().x(), 0)).x();
            QVERIFY2(qAbs((ink.first + ink.last) / 2 - centre) <= 3, qPrintable(QString::number(ink.first)));
            // Not merely centred in the label.
            QVERIFY(qAbs((ink.first + ink.last) / 2 - labelWidth / 2) > 20);
        } else if (placement == "right") {
            QVERIFY2(labelWidth - 1 - ink.last <= 3, qPrintable(QString::number(ink.last)));
        } else {
            QVERIFY2(ink.first <= 3, qPrintable(QString::number(ink.first)));
        }
    }

    void wideOrParentlessTitlesKeepTheLabelsOwnAlignment()
    {
        QWidget bar;
        bar.setFixedSize(300, 24);
        auto *title = new UICommonMdl::VogWindowTitleLabel(&bar);
        title->setGeometry(0, 0, 40, 24);
        title->setAlignment(Qt::AlignCenter);
        title->SetTitle("A title far wider than its label");
        int flags = 0;
        QCOMPARE(title->ContentRect(title->fontMetrics().horizontalAdvance(title->GetTitle()), &flags),
            title->contentsRect());
        QVERIFY(flags & Qt::AlignHCenter);
        // Without a parent the label centres in itself; painting does not fail.
        UICommonMdl::VogWindowTitleLabel alone;
        alone.resize(200, 20);
        alone.setAlignment(Qt::AlignCenter);
        alone.SetTitle("Screen");
        const Ink ink = InkColumns(&alone);
        QVERIFY(qAbs((ink.first + ink.last) / 2 - 100) <= 3);
        // Nothing to paint: not even the frame.
        UICommonMdl::VogWindowTitleLabel empty;
        empty.setFrameStyle(QFrame::Box);
        empty.resize(50, 20);
        QCOMPARE(InkColumns(&empty).first, -1);
    }

    void requiredFieldStarStaysAtTheLeftEdge()
    {
        QWidget form;
        auto *edit = new UICommonMdl::VogLineEditEx(&form);
        edit->setGeometry(10, 10, 220, 24);
        form.resize(300, 80);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel *star = edit->StarLabel();
        QCOMPARE(star->text(), QString("*"));
        QCOMPARE(star->geometry().topLeft(), QPoint(5, 0));
        QCOMPARE(star->height(), 24);
        QCOMPARE(edit->textMargins().left(), 15);
        edit->resize(150, 40);
        QCOMPARE(star->geometry().topLeft(), QPoint(5, 0));
        QCOMPARE(star->height(), 40);
        // The star does not cover the text, which starts at 15.
        QVERIFY(star->geometry().right() < 15);
        const QImage shot = edit->grab().toImage();
        bool red = false;
        for (int x = star->x(); x <= star->geometry().right() && !red; ++x)
            for (int y = 0; y < shot.height() && !red; ++y)
                red = QColor(shot.pixel(x, y)).red() > 180 && QColor(shot.pixel(x, y)).green() < 90;
        QVERIFY(red);
    }
};

QTEST_MAIN(TestKitWidgets)
#include "test_kit_widgets.moc"
