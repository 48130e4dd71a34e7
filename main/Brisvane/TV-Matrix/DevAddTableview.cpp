/*
 * Shows one proxy model in two table views side by side, keeps them in step, and handles clicks in
 * the empty area below the rows. The constructor builds the form and joins the scroll bars;
 * SetModel then gives both views the model and one selection model and sets the column widths,
 * which resizeEvent renews. Mouse events of either viewport pass through eventFilter before the
 * view handles them, so a press can save the selected rows and the release can clear or restore
 * them. Restoring depends on the Ctrl and Shift flags that the key handlers record while this
 * widget has the focus.
 */
#include "TV-Matrix/DevAddTableview.h"

#include "DownCenter/EmptyListHint.h"
#include "UICommonModule/StyledCopyTableView.h"
#include "VogGUI/VogTableView.h"

#include <QAbstractProxyModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

// The form of the decoder table: the main table, the 9-pixel space that appears with its
// horizontal scroll bar, and the frame of the operation column with the filler under it.
class Ui_DevAddTableview
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    StyledCopyTableView *tabviewDevice = nullptr;
    QWidget *wgtSpace = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QWidget *wgtSpacerUp = nullptr;
    QWidget *wgtSpacerDown = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *wgtFrame = nullptr;
    QGridLayout *gridLayout = nullptr;
    VogGUI::VogTableView *tabviewOperate = nullptr;
    // Filler below the operation table. eventFilter gives it the height of the main table's
    // horizontal scroll bar, so that the operation table loses the same height as the main one.
    QWidget *widget = nullptr;

    // Builds one horizontal row inside a margin-free vertical layout: the main table, the narrow
    // space, then the frame with the operation table above its filler. The widgets get the form as
    // a direct or indirect parent, which later deletes them.
    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName("DevAddTableview");
        form->resize(575, 534);
        form->setWindowTitle("DevAddTableview");

        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName("verticalLayout_2");
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setSpacing(0);
        verticalLayout_2->addLayout(horizontalLayout);

        tabviewDevice = new StyledCopyTableView(form);
        tabviewDevice->setObjectName("tabviewDevice");
        // Stretch 1 gives the main table the width that the fixed-width space and frame leave
        // over.
        horizontalLayout->addWidget(tabviewDevice, 1);

        wgtSpace = new QWidget(form);
        wgtSpace->setObjectName("wgtSpace");
        wgtSpace->setFixedWidth(9);
        wgtSpace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        verticalLayout_3 = new QVBoxLayout(wgtSpace);
        verticalLayout_3->setObjectName("verticalLayout_3");
        verticalLayout_3->setSpacing(0);
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);
        wgtSpacerUp = new QWidget(wgtSpace);
        wgtSpacerUp->setObjectName("wgtSpacerUp");
        wgtSpacerUp->setMaximumWidth(9);
        wgtSpacerDown = new QWidget(wgtSpace);
        wgtSpacerDown->setObjectName("wgtSpacerDown");
        wgtSpacerDown->setMaximumWidth(9);
        verticalLayout_3->addWidget(wgtSpacerUp);
        verticalLayout_3->addWidget(wgtSpacerDown);
        horizontalLayout->addWidget(wgtSpace);

        verticalLayout = new QVBoxLayout;
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(0);
        horizontalLayout->addLayout(verticalLayout);
        wgtFrame = new QWidget(form);
        wgtFrame->setObjectName("wgtFrame");
        // The frame is one pixel wider than the table inside it, 151 against 150, so a change of
        // kOperateWidth moves both together.
        wgtFrame->setFixedWidth(DevAddTableview::kOperateWidth + 1);
        gridLayout = new QGridLayout(wgtFrame);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        tabviewOperate = new VogGUI::VogTableView(wgtFrame);
        tabviewOperate->setObjectName("tabviewOperate");
        tabviewOperate->setFixedWidth(DevAddTableview::kOperateWidth);
        tabviewOperate->setFrameShape(QFrame::NoFrame);
        tabviewOperate->setLineWidth(0);
        gridLayout->addWidget(tabviewOperate, 0, 0);
        widget = new QWidget(wgtFrame);
        widget->setObjectName("widget");
        widget->setMinimumWidth(200);
        gridLayout->addWidget(widget, 1, 0);
        verticalLayout->addWidget(wgtFrame);
    }
};

namespace {

// The main table's share of its width for each column, in 850ths; the operation column keeps
// its own width.
constexpr int kColumnShares[] = { 60, 125, 100, 100, 115, 50, 75, -1, 75, 100, 100, 120, 120 };
// The positive shares add up to 1140, more than this total. With 850 pixels for the main table and
// no column hidden but the operation column, the columns take 1140 pixels and the table scrolls
// sideways; hiding columns brings the sum down.
constexpr int kShareTotal = 850;

} // namespace

DevAddTableview::DevAddTableview(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui_DevAddTableview)
{
    m_pUi->setupUi(this);
    QTableView *main = m_pUi->tabviewDevice;
    QTableView *operate = m_pUi->tabviewOperate;

    main->setSortingEnabled(false);
    main->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Neither table accepts the focus, so a click on them passes it up to this widget, whose key
    // handlers then see Ctrl and Shift.
    main->setFocusPolicy(Qt::NoFocus);
    main->setSelectionBehavior(QAbstractItemView::SelectRows);
    main->setSelectionMode(QAbstractItemView::ExtendedSelection);
    main->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    main->setMouseTracking(true);
    // The "No." column numbers the rows; the two views read as one table, whose header does not
    // turn bold with every selected row.
    main->verticalHeader()->hide();
    main->horizontalHeader()->setHighlightSections(false);
    // The bar's Show and Hide events tell eventFilter when to show and hide the filler and the
    // space.
    main->horizontalScrollBar()->installEventFilter(this);
    // A scroll area gets its mouse events on the viewport, so the filter has to sit there and not
    // on the table.
    main->viewport()->installEventFilter(this);

    operate->setSortingEnabled(false);
    operate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    operate->setFocusPolicy(Qt::NoFocus);
    operate->setSelectionMode(QAbstractItemView::ExtendedSelection);
    operate->setSelectionBehavior(QAbstractItemView::SelectRows);
    operate->verticalHeader()->hide();
    operate->horizontalHeader()->setHighlightSections(false);
    operate->horizontalHeader()->setStretchLastSection(true);
    operate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    operate->viewport()->installEventFilter(this);

    // One vertical position for both; only the operation table shows its scroll bar.
    connect(main->verticalScrollBar(), &QScrollBar::valueChanged, operate->verticalScrollBar(), &QScrollBar::setValue);
    // The two connections do not loop: setValue emits valueChanged only when the value really
    // changes. If the main bar goes to 40, the operation bar follows to 40, and its call back with
    // 40 changes nothing.
    connect(operate->verticalScrollBar(), &QScrollBar::valueChanged, main->verticalScrollBar(), &QScrollBar::setValue);

    // Sorting by the view itself is off, so a click on a header section is just reported; the
    // receiver can sort through SortByColumn.
    connect(main->horizontalHeader(), &QHeaderView::sectionClicked, this, &DevAddTableview::SignalSectionClicked);
    connect(main, &QAbstractItemView::doubleClicked, this, &DevAddTableview::OnRowDoubleClickedSelected);
    connect(operate, &QAbstractItemView::doubleClicked, this, &DevAddTableview::OnRowDoubleClickedSelected);
    connect(m_pUi->tabviewOperate, &VogGUI::VogTableView::SignalPixmapClicked, this,
        &DevAddTableview::SignalOperateBtnClicked);

    // The filler and the space show only with the main table's horizontal scroll bar.
    m_pUi->widget->hide();
    m_pUi->wgtSpace->hide();
    setFocusPolicy(Qt::StrongFocus);
}

// Frees only the struct of pointers; the widgets it points to are children of this widget and go
// with it.
DevAddTableview::~DevAddTableview() { delete m_pUi; }

// Gives both views the model and binds them together. The main table comes first because its new
// selection model is the one that the operation table then takes over.
void DevAddTableview::SetModel(QAbstractProxyModel *model)
{
    m_pModel = model;
    QTableView *main = m_pUi->tabviewDevice;
    QTableView *operate = m_pUi->tabviewOperate;
    main->setModel(model);
    main->setColumnHidden(kOperateColumn, true);

    operate->setModel(model);
    // One selection for both views: the operation table's own selection model goes.
    QItemSelectionModel *own = operate->selectionModel();
    // Qt accepts a selection model only if it belongs to the view's own model, so this has to
    // follow setModel on both views.
    operate->setSelectionModel(main->selectionModel());
    // setSelectionModel does not delete the model it replaces. The comparison keeps the shared one
    // from being deleted.
    if (own && own != main->selectionModel())
        own->deleteLater();
    operate->setSortingEnabled(false);
    // Without a model there are no columns to hide. With 13 columns the loop hides 0 to 6 and 8 to
    // 12 and leaves column 7.
    const int columns = model ? model->columnCount() : 0;
    for (int column = 0; column < columns; ++column)
        operate->setColumnHidden(column, column != kOperateColumn);

    if (model) {
        // UniqueConnection keeps a repeated call with the same model from connecting the slot
        // twice; this works because the slot is a member function and not a lambda.
        connect(model, &QAbstractItemModel::dataChanged, this, &DevAddTableview::OnCheckBoxStateChanged,
            Qt::UniqueConnection);
    }
    if (main->selectionModel()) {
        connect(main->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DevAddTableview::OnSelectionChanged, Qt::UniqueConnection);
    }
    // Widths set for sections that do not exist yet are ignored, so they are applied again now
    // that the header has its columns.
    ApplyColumnWidths();
}

// Acts on the main table alone. Showing kOperateColumn here would put that column into both
// tables.
void DevAddTableview::SetColumnHidden(int column, bool hidden)
{
    m_pUi->tabviewDevice->setColumnHidden(column, hidden);
}

void DevAddTableview::SetEmptyText(const QString &text)
{
    // One hint for the table: a second text takes the first one's place.
    if (auto *hint = m_pUi->tabviewDevice->viewport()->findChild<EmptyListHint *>(QString(), Qt::FindDirectChildrenOnly))
        hint->setText(text);
    else
        new EmptyListHint(m_pUi->tabviewDevice, text);
}

void DevAddTableview::SetSortIndicatorShown(bool shown)
{
    m_pUi->tabviewDevice->horizontalHeader()->setSortIndicatorShown(shown);
}

// While sorting is disabled in the view, this moves the arrow without reordering the rows.
void DevAddTableview::SetSortIndicator(int column, Qt::SortOrder order)
{
    m_pUi->tabviewDevice->horizontalHeader()->setSortIndicator(column, order);
}

Qt::SortOrder DevAddTableview::SortIndicatorOrder() const
{
    return m_pUi->tabviewDevice->horizontalHeader()->sortIndicatorOrder();
}

// With sorting disabled in the view, sortByColumn sorts the model at once and also moves the
// indicator, so the proxy decides the new order.
void DevAddTableview::SortByColumn(int column, Qt::SortOrder order)
{
    m_pUi->tabviewDevice->sortByColumn(column, order);
}

// The reported row is a row of the proxy, not of its source model; a receiver that reads the
// source has to map it.
void DevAddTableview::OnRowDoubleClickedSelected(const QModelIndex &index) { emit SignalRowDoubleClicked(index.row()); }

void DevAddTableview::OnCheckBoxStateChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    Q_UNUSED(topLeft);
    Q_UNUSED(bottomRight);
}

void DevAddTableview::OnSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    Q_UNUSED(selected);
    Q_UNUSED(deselected);
}

void DevAddTableview::OnSectionResized(int iLogicalIndex, int oldSize, int newSize)
{
    Q_UNUSED(iLogicalIndex);
    Q_UNUSED(oldSize);
    Q_UNUSED(newSize);
}

// Reacts to the events but does not consume them: the result comes from the base class, so the
// views still do their own selecting and scrolling.
bool DevAddTableview::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *main = m_pUi->tabviewDevice;
    if (watched == main->horizontalScrollBar()) {
        if (event->type() == QEvent::Show) {
            // The operation column ends level with the main table's last row, above the bar.
            m_pUi->widget->setFixedHeight(main->horizontalScrollBar()->height());
            m_pUi->widget->show();
            m_pUi->wgtSpace->show();
        } else if (event->type() == QEvent::Hide) {
            m_pUi->widget->hide();
            m_pUi->wgtSpace->hide();
        }
    } else if (watched == main->viewport() || watched == m_pUi->tabviewOperate->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            OnPressInViewport(static_cast<QMouseEvent *>(event)->pos());
        else if (event->type() == QEvent::MouseButtonRelease)
            OnReleaseInViewport(watched, static_cast<QMouseEvent *>(event)->pos());
    }
    return QWidget::eventFilter(watched, event);
}

// Runs before the view handles the press, while the old selection is still intact. The y
// coordinate fits the main table whichever viewport was pressed, since both share one vertical
// position. A press on a row leaves the flag false, and the release then changes nothing.
void DevAddTableview::OnPressInViewport(const QPoint &position)
{
    QTableView *main = m_pUi->tabviewDevice;
    if (main->rowAt(position.y()) != -1)
        return;
    m_bPressedOnEmpty = true;
    // selectedRows(0) returns rows selected across all columns, as their indexes in column 0. They
    // are needed just until the release.
    m_savedRows = main->selectionModel() ? main->selectionModel()->selectedRows(0) : QModelIndexList();
}

// Clears the selection if both press and release hit the empty area. Qt sends the release to the
// viewport that was pressed, so the position may lie over the neighbouring table.
void DevAddTableview::OnReleaseInViewport(QObject *viewport, const QPoint &position)
{
    QTableView *main = m_pUi->tabviewDevice;
    const int x = position.x();
    const int y = position.y();
    const int mainWidth = main->width();
    const int operateWidth = m_pUi->tabviewOperate->width();
    // With a main table 850 wide and an operation table 150 wide, a drag begun in the main table
    // may end at x = 900, over the operation table. The other way round, x = -100 in the operation
    // viewport means 750 in the main one.
    const bool inMain = viewport == main->viewport() && x > 0 && x < mainWidth + operateWidth;
    const bool inOperate = viewport == m_pUi->tabviewOperate->viewport() && x + mainWidth > 0 && x < operateWidth;
    if (m_bPressedOnEmpty && main->rowAt(y) == -1 && y > 0 && (inMain || inOperate)) {
        main->clearSelection();
        if (m_bCtrlPressed || m_bShiftPressed)
            RestoreSavedRows();
    }
    // Reset on any release, also when the condition failed, so that no press carries over to the
    // next click.
    m_bPressedOnEmpty = false;
    m_savedRows.clear();
}

// Selects the saved rows again and checks their boxes. The selection is built from row numbers in
// the proxy, and rows that no longer exist are skipped.
void DevAddTableview::RestoreSavedRows()
{
    QTableView *main = m_pUi->tabviewDevice;
    if (!m_pModel || !main->selectionModel())
        return;
    // If the source is no QStandardItemModel the cast gives null, and the rows are selected
    // without touching a check box.
    auto *source = qobject_cast<QStandardItemModel *>(m_pModel->sourceModel());
    const int lastColumn = m_pModel->columnCount() - 1;
    QItemSelection selection;
    for (const QModelIndex &saved : qAsConst(m_savedRows)) {
        const int row = saved.row();
        const QModelIndex proxyIndex = m_pModel->index(row, 0);
        if (!proxyIndex.isValid())
            continue;
        if (source) {
            // The proxy may filter or sort, so its row number has to be mapped before the item is
            // fetched. A cell without an item gives null.
            if (QStandardItem *item = source->item(m_pModel->mapToSource(proxyIndex).row(), 0)) {
                // Checking the row is no change the table reports.
                disconnect(m_pModel, &QAbstractItemModel::dataChanged, this, &DevAddTableview::OnCheckBoxStateChanged);
                item->setCheckState(Qt::Checked);
                connect(m_pModel, &QAbstractItemModel::dataChanged, this, &DevAddTableview::OnCheckBoxStateChanged,
                    Qt::UniqueConnection);
            }
        }
        // The range runs from column 0 to the last one, so the row appears selected in both views
        // and selectedRows finds it next time.
        selection.merge(QItemSelection(proxyIndex, m_pModel->index(row, lastColumn)), QItemSelectionModel::Select);
    }
    // One call for the collected rows makes one selectionChanged signal instead of one per row.
    main->selectionModel()->select(selection, QItemSelectionModel::Select);
}

// Records the modifier for OnReleaseInViewport, which reads these flags and not the modifiers of
// the mouse event.
void DevAddTableview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        m_bCtrlPressed = true;
    else if (event->key() == Qt::Key_Shift)
        m_bShiftPressed = true;
}

void DevAddTableview::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        m_bCtrlPressed = false;
    else if (event->key() == Qt::Key_Shift)
        m_bShiftPressed = false;
}

void DevAddTableview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyColumnWidths();
}

// Sets the main table's columns from the width beside the operation table. If 800 pixels are left,
// column 1 gets 800 * 125 / 850 = 117, rounded down. The entry of -1 is passed over, and the width
// set for a hidden column is kept by the header until the column is shown.
void DevAddTableview::ApplyColumnWidths()
{
    // Every column keeps its share of the width whatever its title and cells say; the
    // translations are worded to fit them.
    const int width = this->width() - m_pUi->tabviewOperate->width();
    QTableView *main = m_pUi->tabviewDevice;
    for (int column = 0; column < int(sizeof(kColumnShares) / sizeof(kColumnShares[0])); ++column) {
        if (kColumnShares[column] > 0)
            main->setColumnWidth(column, width * kColumnShares[column] / kShareTotal);
    }
}
