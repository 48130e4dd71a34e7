// The decoder table's two views over one model: the operation column apart and level with the
// rows, one selection and one vertical position, the column shares, double clicks, and a click
// below the rows that clears the selection or, with Ctrl or Shift, keeps it.

#include "TV-Matrix/DevAddTableview.h"
#include "TV-Matrix/QReplaceEmptyWithNA.h"
#include "UICommonModule/StyledCopyTableView.h"
#include "VogGUI/VogTableView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

class TestDevAddTableview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneModelTwoViews();
    void emptyTextReadsNA();
    void columnSharesOfTheWidth();
    void longTextsLeaveTheSharesAlone();
    void fillerFollowsTheHorizontalScrollBar();
    void viewsScrollTogether();
    void doubleClicksReportTheRow();
    void clickBelowTheRows_data();
    void clickBelowTheRows();

private:
    void Fill(int rows);
    QModelIndexList SelectedRows() const { return m_main->selectionModel()->selectedRows(0); }
    // A point in the main view's empty space under the last row.
    QPoint BelowTheRows() const;

    std::unique_ptr<DevAddTableview> m_table;
    QStandardItemModel *m_model = nullptr;
    QReplaceEmptyWithNA *m_proxy = nullptr;
    StyledCopyTableView *m_main = nullptr;
    VogGUI::VogTableView *m_operate = nullptr;
};

void TestDevAddTableview::init()
{
    m_table.reset(new DevAddTableview);
    m_model = new QStandardItemModel(0, 13, m_table.get());
    m_proxy = new QReplaceEmptyWithNA(m_table.get());
    m_proxy->setSourceModel(m_model);
    m_table->SetModel(m_proxy);
    m_main = m_table->findChild<StyledCopyTableView *>("tabviewDevice");
    m_operate = m_table->findChild<VogGUI::VogTableView *>("tabviewOperate");
    m_table->resize(1000, 300);
    m_table->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
}

void TestDevAddTableview::cleanup() { m_table.reset(); }

void TestDevAddTableview::Fill(int rows)
{
    for (int row = 0; row < rows; ++row) {
        QList<QStandardItem *> items;
        for (int column = 0; column < 13; ++column)
            items << new QStandardItem(QString("r%1c%2").arg(row).arg(column));
        m_model->appendRow(items);
    }
}

QPoint TestDevAddTableview::BelowTheRows() const
{
    const int last = m_main->rowViewportPosition(m_proxy->rowCount() - 1) + m_main->rowHeight(0);
    return QPoint(20, last + 10);
}

void TestDevAddTableview::oneModelTwoViews()
{
    Fill(3);
    QCOMPARE(m_main->model(), m_proxy);
    QCOMPARE(m_operate->model(), m_proxy);
    QCOMPARE(m_operate->selectionModel(), m_main->selectionModel());
    QVERIFY(m_main->isColumnHidden(DevAddTableview::kOperateColumn));
    for (int column = 0; column < 13; ++column)
        QCOMPARE(m_operate->isColumnHidden(column), column != DevAddTableview::kOperateColumn);
    QCOMPARE(m_operate->width(), DevAddTableview::kOperateWidth);
    QCOMPARE(m_table->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(m_main->focusPolicy(), Qt::NoFocus);
    QCOMPARE(m_operate->focusPolicy(), Qt::NoFocus);
    m_table->SetColumnHidden(12, true);
    QVERIFY(m_main->isColumnHidden(12));

    // The header's clicks reach the page.
    QSignalSpy sections(m_table.get(), &DevAddTableview::SignalSectionClicked);
    emit m_main->horizontalHeader()->sectionClicked(4);
    QCOMPARE(sections.value(0).value(0).toInt(), 4);
}

void TestDevAddTableview::emptyTextReadsNA()
{
    Fill(1);
    m_model->item(0, 1)->setText(QString());
    m_model->item(0, 5)->setData(0, Qt::DisplayRole);
    m_model->item(0, 8)->setText(QString());
    m_model->item(0, 11)->setText(QString());
    QCOMPARE(m_proxy->index(0, 1).data().toString(), QString("N/A"));
    QCOMPARE(m_proxy->index(0, 11).data().toString(), QString("N/A"));
    // A number is never empty; columns outside the list and other roles stay as they are.
    QCOMPARE(m_proxy->index(0, 5).data().toString(), QString("0"));
    QCOMPARE(m_proxy->index(0, 8).data().toString(), QString());
    QCOMPARE(m_proxy->index(0, 1).data(Qt::UserRole), QVariant());
}

void TestDevAddTableview::columnSharesOfTheWidth()
{
    m_table->resize(850 + DevAddTableview::kOperateWidth, 300);
    QTest::qWait(0);
    QCOMPARE(m_main->columnWidth(1), 125);
    QCOMPARE(m_main->columnWidth(5), 50);
    QCOMPARE(m_main->columnWidth(11), 120);
    m_table->resize(425 + DevAddTableview::kOperateWidth, 300);
    QCOMPARE(m_main->columnWidth(1), 62);
}

// A title or a cell wider than its column takes no room from the others and no more than its
// share: every shown column keeps its share of the width, at 850 pixels and as the demo's page
// shows the table, and the table does not scroll sideways for them.
void TestDevAddTableview::longTextsLeaveTheSharesAlone()
{
    Fill(3);
    for (int column : { 12, 9, 10 })
        m_table->SetColumnHidden(column, true);
    m_model->item(1, 8)->setText(QStringLiteral("Can Not Find the Network Host"));
    m_model->item(2, 4)->setText(QStringLiteral("A decoder model name far longer than its column"));
    m_model->setHeaderData(6, Qt::Horizontal, QStringLiteral("Channel Nums"));
    m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Number of the row"));
    const int shares[] = { 60, 125, 100, 100, 115, 50, 75, -1, 75, -1, -1, 120, -1 };
    for (int width : { 850, 916 }) {
        m_table->resize(width + DevAddTableview::kOperateWidth, 300);
        QTest::qWait(0);
        for (int column = 0; column < 13; ++column) {
            if (shares[column] > 0)
                QVERIFY2(m_main->columnWidth(column) == width * shares[column] / 850,
                    qPrintable(QString("column %1 at %2: %3").arg(column).arg(width).arg(m_main->columnWidth(column))));
        }
        QTRY_VERIFY(!m_main->horizontalScrollBar()->isVisible());
    }
}

void TestDevAddTableview::fillerFollowsTheHorizontalScrollBar()
{
    Fill(3);
    // As the decoder page shows it: its columns take 820 of 850 shares.
    for (int column : { 12, 9, 10 })
        m_table->SetColumnHidden(column, true);
    auto *filler = m_table->findChild<QWidget *>("widget");
    auto *space = m_table->findChild<QWidget *>("wgtSpace");
    // (The views lay their columns out a moment later.)
    QTRY_VERIFY(!m_main->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(!filler->isVisible() && !space->isVisible());

    // Too narrow for its columns: the bar shows, and the operation column ends level above it.
    m_table->resize(400, 300);
    m_main->setColumnWidth(1, 900);
    QTRY_VERIFY(m_main->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(filler->isVisible() && space->isVisible());
    QCOMPARE(filler->height(), m_main->horizontalScrollBar()->height());
    // (The main table's frame is the only difference; the operation table has none.)
    QCOMPARE(m_operate->viewport()->height(), m_main->viewport()->height() + 2 * m_main->frameWidth());

    m_table->resize(1600, 300);
    QTRY_VERIFY(!m_main->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(!filler->isVisible() && !space->isVisible());
}

void TestDevAddTableview::viewsScrollTogether()
{
    Fill(60);
    QCOMPARE(m_main->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QTRY_VERIFY(m_operate->verticalScrollBar()->maximum() > 10);
    m_operate->verticalScrollBar()->setValue(7);
    QCOMPARE(m_main->verticalScrollBar()->value(), 7);
    m_main->verticalScrollBar()->setValue(3);
    QCOMPARE(m_operate->verticalScrollBar()->value(), 3);
    // One selection for both.
    m_main->selectRow(5);
    QVERIFY(m_operate->selectionModel()->isRowSelected(5, QModelIndex()));
}

void TestDevAddTableview::doubleClicksReportTheRow()
{
    Fill(4);
    QSignalSpy rows(m_table.get(), &DevAddTableview::SignalRowDoubleClicked);
    const QModelIndex mainCell = m_proxy->index(2, 1);
    // A double click begins with a click.
    QTest::mouseClick(m_main->viewport(), Qt::LeftButton, Qt::NoModifier, m_main->visualRect(mainCell).center());
    QTest::mouseDClick(m_main->viewport(), Qt::LeftButton, Qt::NoModifier, m_main->visualRect(mainCell).center());
    const QModelIndex operateCell = m_proxy->index(3, DevAddTableview::kOperateColumn);
    QTest::mouseClick(
        m_operate->viewport(), Qt::LeftButton, Qt::NoModifier, m_operate->visualRect(operateCell).center());
    QTest::mouseDClick(
        m_operate->viewport(), Qt::LeftButton, Qt::NoModifier, m_operate->visualRect(operateCell).center());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toInt(), 2);
    QCOMPARE(rows.at(1).at(0).toInt(), 3);
}

void TestDevAddTableview::clickBelowTheRows_data()
{
    QTest::addColumn<int>("key"); // held on the table, 0 for none
    QTest::addColumn<bool>("pressOnRow"); // the press on a row, the release below them
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<bool>("checked");

    QTest::newRow("plain: the selection goes") << 0 << false << QList<int>() << false;
    QTest::newRow("Ctrl: the rows stay, checked") << int(Qt::Key_Control) << false << QList<int> { 0, 2 } << true;
    QTest::newRow("Shift: the rows stay, checked") << int(Qt::Key_Shift) << false << QList<int> { 0, 2 } << true;
    // The view adds the row Ctrl pressed on; the release below keeps what the view made of it.
    QTest::newRow("pressed on a row: the view's own handling")
        << int(Qt::Key_Control) << true << QList<int> { 0, 1, 2 } << false;
}

void TestDevAddTableview::clickBelowTheRows()
{
    QFETCH(int, key);
    QFETCH(bool, pressOnRow);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(bool, checked);

    Fill(3);
    m_table->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_table.get()));
    m_table->setFocus();
    m_main->selectionModel()->select(m_proxy->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_main->selectionModel()->select(m_proxy->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (key)
        QTest::keyPress(m_table.get(), Qt::Key(key));
    const QPoint below = BelowTheRows();
    const QPoint onRow = m_main->visualRect(m_proxy->index(1, 1)).center();
    // The mouse carries the key held, as it does for the user.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Control ? Qt::ControlModifier
        : key == Qt::Key_Shift                                     ? Qt::ShiftModifier
                                                                   : Qt::NoModifier;
    QTest::mousePress(m_main->viewport(), Qt::LeftButton, modifiers, pressOnRow ? onRow : below);
    QTest::mouseRelease(m_main->viewport(), Qt::LeftButton, modifiers, below);
    if (key)
        QTest::keyRelease(m_table.get(), Qt::Key(key));

    QList<int> selected;
    for (const QModelIndex &index : SelectedRows())
        selected << index.row();
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, selectedAfter);
    for (int row : { 0, 2 })
        QCOMPARE(m_model->item(row, 0)->data(Qt::CheckStateRole).isValid(), checked);
}

QTEST_MAIN(TestDevAddTableview)
#include "test_dev_add_tableview.moc"
