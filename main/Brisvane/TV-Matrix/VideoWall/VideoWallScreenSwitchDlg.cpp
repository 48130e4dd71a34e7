/*
 * Builds the dialog, lays a wall's screens out as tiles and sends power requests for the chosen
 * ones. Init reads the wall into m_wall, has LayoutTiles compute the places and creates one tile
 * widget for each. A press on a tile reaches OnEnablePower, which updates the tile, m_selection
 * and the "All" box together; OnCheckAll does the same for the whole wall. The open and close
 * buttons end in SwitchSelected, which reads that selection and the box to decide how many
 * requests to send.
 */
#include "VideoWallScreenSwitchDlg.h"
#include "TV-Matrix/SplitDecoder.h"

#include "VideoWallScreenSwitch.h"

#include <KeltoLogic/IOrganizationLogic.h>
#include <KeltoLogic/IVideoWallLogic.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace {

// Grid cells are numbered below this; it is also where the search for the first cell starts.
constexpr int kCellLimit = 10000;
// A wall beyond this many tiles is drawn in part: the tiles would be too small to press.
constexpr int kMaxTiles = 4096;
// Room left around the tiles inside the tile area.
constexpr int kMargin = 10;

// Whether a screen covers cells in order inside the grid and has real units; a record from a
// decoder that breaks this gets no tiles.
bool DrawableScreen(const KeltoLogic::VideoWallScreen_t &screen)
{
    // The bounds also keep the sums below small: no cell reaches kCellLimit, so GetGridBounds can
    // use it as a starting value that the first drawable screen replaces.
    return screen.iUnitWidth >= 1 && screen.iUnitHeight >= 1 && screen.iLeft >= 0 && screen.iTop >= 0
        && screen.iLeft <= screen.iRight && screen.iTop <= screen.iBottom && screen.iRight < kCellLimit
        && screen.iBottom < kCellLimit;
}

} // namespace

VideoWallScreenSwitchDlg::VideoWallScreenSwitchDlg(std::int64_t deviceId, int wallId, QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(1))
    , m_deviceId(deviceId)
    , m_wallId(wallId)
{
    BuildForm();
    SetTitle(tr("Screen Switch"));
    setFixedSize(560, 360);
}

VideoWallScreenSwitchDlg::~VideoWallScreenSwitchDlg() = default;

void VideoWallScreenSwitchDlg::BuildForm()
{
    auto *form = new QWidget(GetCentralWidget());
    form->setObjectName("VideoWallScreenSwitchDlg");
    form->setFixedSize(542, 322);

    m_tileArea = new QWidget(form);
    m_tileArea->setObjectName("widget");
    // The area is placed by hand and not by a layout, so its size is already valid when Init hands
    // it to LayoutTiles, even before the dialog is shown.
    m_tileArea->setGeometry(20, 50, 511, 261);

    auto *bar = new QWidget(form);
    bar->setObjectName("layoutWidget");
    bar->setGeometry(21, 13, 205, 25);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_checkAll = new QCheckBox(tr("All"), bar);
    m_checkAll->setObjectName("pcheckall");
    m_checkAll->setMinimumHeight(20);
    m_checkAll->setFocusPolicy(Qt::NoFocus);
    m_closeButton = new QPushButton(tr("Close"), bar);
    m_closeButton->setObjectName("btnCloseSelected");
    m_openButton = new QPushButton(tr("Open"), bar);
    m_openButton->setObjectName("btnOpenSelected");
    row->addWidget(m_checkAll);
    row->addWidget(m_closeButton);
    row->addWidget(m_openButton);

    AddCentralWidget(form);
}

QRect VideoWallScreenSwitchDlg::GetGridBounds(const KeltoLogic::VideoWallSingleWall_t &wall)
{
    int firstColumn = kCellLimit, firstRow = kCellLimit, lastColumn = -1, lastRow = -1;
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        if (!DrawableScreen(screen))
            continue;
        firstColumn = std::min(firstColumn, screen.iLeft);
        firstRow = std::min(firstRow, screen.iTop);
        lastColumn = std::max(lastColumn, screen.iRight);
        lastRow = std::max(lastRow, screen.iBottom);
    }
    // A drawable screen has a right edge of at least 0, so -1 here means that none was found.
    if (lastColumn < 0)
        return QRect();
    // Both edges are inclusive, hence the added 1: screens covering columns 2 to 5 give x 2 and
    // width 4.
    return QRect(firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1);
}

QList<VideoWallScreenSwitchDlg::TilePlace> VideoWallScreenSwitchDlg::LayoutTiles(
    const KeltoLogic::VideoWallSingleWall_t &wall, const QSize &area)
{
    QList<TilePlace> places;
    const QRect grid = GetGridBounds(wall);
    // This also keeps the divisions below from dividing by zero.
    if (grid.isEmpty())
        return places;
    // The margin is taken off once and added back as an offset at the left and top. In a 511 by
    // 261 area, a 4 by 2 grid gives cells of 125.25 by 125.5; the tile in the second column and
    // second row starts at (135, 135) and measures 125 by 125, and the last column ends at 510,
    // still inside the area.
    const double cellWidth = double(area.width() - kMargin) / grid.width();
    const double cellHeight = double(area.height() - kMargin) / grid.height();
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        if (!DrawableScreen(screen))
            continue;
        const QString screenId = QString::fromStdString(screen.strId);
        const int rows = screen.iBottom - screen.iTop + 1;
        const int columns = screen.iRight - screen.iLeft + 1;
        for (int j = 0; j < rows; ++j) {
            for (int k = 0; k < columns; ++k) {
                // Tested for each cell because a single screen may span far more cells than the
                // limit; the tiles placed so far are still returned.
                if (places.size() >= kMaxTiles)
                    return places;
                // Subtracting the grid's origin moves the wall's first used column and row to the
                // area's top left corner, wherever the wall starts.
                const QRect rect(int((screen.iLeft + k - grid.x()) * cellWidth + kMargin),
                    int((screen.iTop + j - grid.y()) * cellHeight + kMargin), int(cellWidth), int(cellHeight));
                // Numbers restart at 0 for each screen: with 3 columns, the last cell of the
                // second row is 1 * 3 + 2 = 5.
                places.append(TilePlace { screenId, j * columns + k, rect });
            }
        }
    }
    return places;
}

// Deletes the tiles at once, which also drops their connections, so it must not run from a tile's
// own signal. The selection goes too, since its entries refer to these tiles.
void VideoWallScreenSwitchDlg::ClearTiles()
{
    for (const QList<VideoWallScreenSwitch *> &tiles : qAsConst(m_tiles))
        qDeleteAll(tiles);
    m_tiles.clear();
    m_selection.clear();
}

void VideoWallScreenSwitchDlg::Init(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *orgLogic)
{
    m_wallLogic = wallLogic;
    m_orgLogic = orgLogic;
    ClearTiles();
    m_wall = KeltoLogic::VideoWallSingleWall_t();
    // A wall the module does not know shows no tiles, rather than what the call left behind.
    if (!m_wallLogic || m_wallLogic->GetWall(m_deviceId, m_wallId, m_wall) != 0)
        m_wall = KeltoLogic::VideoWallSingleWall_t();

    for (const TilePlace &place : LayoutTiles(m_wall, m_tileArea->size())) {
        auto *tile = new VideoWallScreenSwitch(place.screenId, place.number, m_tileArea);
        tile->SetState(VideoWallScreenSwitch::StateUnchecked);
        tile->setGeometry(place.rect);
        // Needed when Init runs while the dialog is visible: Qt does not show a child added to a
        // visible parent by itself.
        tile->show();
        connect(tile, &VideoWallScreenSwitch::sgnOnEnablePower, this, &VideoWallScreenSwitchDlg::OnEnablePower);
        m_tiles[place.screenId] << tile;
    }

    // Init may run again for the same dialog; the unique connections keep one click from calling a
    // slot twice.
    connect(m_closeButton, &QPushButton::clicked, this, &VideoWallScreenSwitchDlg::OnBtnCloseSelected,
        Qt::UniqueConnection);
    connect(
        m_openButton, &QPushButton::clicked, this, &VideoWallScreenSwitchDlg::OnBtnOpenSelected, Qt::UniqueConnection);
    connect(m_checkAll, &QCheckBox::clicked, this, &VideoWallScreenSwitchDlg::OnCheckAll, Qt::UniqueConnection);
    m_selection.clear();
}

// Finds the pressed tile through sender(), so it works only as a slot of a tile's signal; a direct
// call from elsewhere finds no tile and returns.
void VideoWallScreenSwitchDlg::OnEnablePower(bool bEnable)
{
    auto *sender = qobject_cast<VideoWallScreenSwitch *>(QObject::sender());
    if (!sender)
        return;
    const QString screenId = sender->GetScreenId();
    const int number = sender->GetNumber();
    const QList<VideoWallScreenSwitch *> tiles = m_tiles.value(screenId);
    const auto found = std::find_if(tiles.begin(), tiles.end(),
        [number](const VideoWallScreenSwitch *tile) { return tile->GetNumber() == number; });
    if (found == tiles.end())
        return;
    if (bEnable) {
        (*found)->SetState(VideoWallScreenSwitch::StateChecked);
        m_selection.append(qMakePair(screenId, number));
    } else {
        m_selection.removeOne(qMakePair(screenId, number));
        (*found)->SetState(VideoWallScreenSwitch::StateUnchecked);
    }

    // setChecked does not emit clicked, so the selection made tile by tile stays as it is.
    const QRect grid = GetGridBounds(m_wall);
    // Compared with the cells of the bounding grid: on a full 4 by 2 wall, the eighth picked tile
    // ticks the box and dropping one unticks it.
    if (m_selection.size() == grid.width() * grid.height())
        m_checkAll->setChecked(true);
    else if (m_checkAll->isChecked())
        m_checkAll->setChecked(false);
}

void VideoWallScreenSwitchDlg::OnCheckAll()
{
    // Emptied first so that tiles picked one by one before are not listed twice.
    m_selection.clear();
    const bool all = m_checkAll->isChecked();
    for (const KeltoLogic::VideoWallScreen_t &screen : m_wall.vecScreens) {
        const QString screenId = QString::fromStdString(screen.strId);
        // A screen the dialog drew no tiles for (a faulty record) is passed over.
        for (VideoWallScreenSwitch *tile : m_tiles.value(screenId)) {
            // SetState emits nothing, so OnEnablePower does not run for these tiles and the
            // selection is filled here.
            tile->SetState(all ? VideoWallScreenSwitch::StateChecked : VideoWallScreenSwitch::StateUnchecked);
            if (all)
                m_selection.append(qMakePair(screenId, tile->GetNumber()));
        }
    }
}

void VideoWallScreenSwitchDlg::OnBtnCloseSelected() { SwitchSelected(false); }

void VideoWallScreenSwitchDlg::OnBtnOpenSelected() { SwitchSelected(true); }

// With "All" unticked, each selected tile gets its own request. With it ticked, the number of
// requests depends on the decoder and on how many screens the wall has.
void VideoWallScreenSwitchDlg::SwitchSelected(bool on)
{
    if (!m_wallLogic)
        return;
    // The converted string is a temporary, so the character pointer is valid only during the call.
    const auto request = [this, on](const QString &screenId, int tile) {
        m_wallLogic->SetScreenPower(m_deviceId, m_wallId, screenId.toStdString().c_str(), tile, on);
    };
    const auto eachSelected = [this, &request] {
        for (const QPair<QString, int> &pair : qAsConst(m_selection))
            request(pair.first, pair.second);
    };

    if (!m_checkAll->isChecked()) {
        eachSelected();
        return;
    }
    // A decoder that is not split-only takes one request for the whole wall. A split-only one is
    // addressed by screen: a single screen by its id with tile -1, several screens tile by tile.
    const bool splitDecoder = IsSplitOnlyDecoder(m_orgLogic, m_deviceId);
    if (!splitDecoder) {
        // The whole wall at once: no screen and no tile.
        request(QString(), -1);
    } else if (m_wall.vecScreens.size() == 1) {
        request(m_selection.isEmpty() ? QString() : m_selection.first().first, -1);
    } else {
        eachSelected();
    }
}
