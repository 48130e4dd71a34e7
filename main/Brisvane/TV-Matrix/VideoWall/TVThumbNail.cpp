/*
 * Shows one wall of a decoder as a card with a miniature of its screens, its name, a switch and
 * buttons to edit and delete it. The card keeps the ids and the name but not the layout, which it
 * fetches from the wall module for each paint and each edit. SetLogic must therefore come before
 * InitWall, which stores the ids and connects the buttons. The miniature is painted from
 * eventFilter on behalf of a label, and an edit passes the wall through BuildTVWallInfo to the
 * composition dialog.
 */
#include "TV-Matrix/VideoWall/TVThumbNail.h"
#include "TV-Matrix/SplitDecoder.h"

#include "CommonModule/LocalConfig.h"
#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"
#include "UICommonModule/KitTextUtils.h"
#include "UICommonModule/PixmapButtonEx.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogSwitchButton.h"
#include "vbl/DMutexGuard.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyleOption>

#include <memory>

namespace {

// Side in pixels of one frame in a button's picture strip, and of the button itself.
constexpr int kFrame = 18;
// The composition canvas holds six cells of 120 × 96 each way at scale 1 (720 × 576); positions
// and sizes are fractions of one more pixel than that.
constexpr double kCellWidth = 120.0;
constexpr double kCellHeight = 96.0;
constexpr double kCanvasWidth = 721.0;
constexpr double kCanvasHeight = 577.0;
constexpr int kCanvasCells = 6;
// Cell indices at or past this lie outside any wall the decoders build; the drawing's bounding box
// starts from it.
constexpr int kCellLimit = 10000;

constexpr int kMessageOk = 0x400;
constexpr int kMessageCancel = 0x2000;

// A screen the card can draw and edit: units of at least one cell, cells in order and in range.
bool IsDrawable(const KeltoLogic::VideoWallScreen_t &screen)
{
    // Columns and Rows divide by the units, so a zero here would be a division by zero. The upper
    // limit keeps each index below the value from which ScreenOutlines starts its minimum.
    return screen.iUnitWidth > 0 && screen.iUnitHeight > 0 && screen.iLeft >= 0 && screen.iTop >= 0
        && screen.iLeft <= screen.iRight && screen.iTop <= screen.iBottom && screen.iRight < kCellLimit
        && screen.iBottom < kCellLimit;
}

bool IsDrawable(const KeltoLogic::VideoWallSingleWall_t &wall)
{
    // One bad screen rejects the whole wall; a wall without screens passes.
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        if (!IsDrawable(screen))
            return false;
    }
    return true;
}

int Columns(const KeltoLogic::VideoWallScreen_t &screen)
{
    // Both cell indices belong to the screen, hence the + 1: cells 0 to 3 in units of 2 give 4 / 2
    // = 2 columns. A remainder is dropped, and a unit wider than the screen gives 0.
    return (screen.iRight - screen.iLeft + 1) / screen.iUnitWidth;
}

int Rows(const KeltoLogic::VideoWallScreen_t &screen)
{
    return (screen.iBottom - screen.iTop + 1) / screen.iUnitHeight;
}

QString Text(const std::string &utf8) { return QString::fromUtf8(utf8.data(), int(utf8.size())); }

// A name in a 256-byte record field: at most 255 bytes of UTF-8, whole characters only.
template <std::size_t N> void SetName(char (&field)[N], const QString &name)
{
    SetRecordText(field, UICommonMdl::TruncateToUtf8Bytes(name, int(N) - 1));
}

QPixmap Frame(const QPixmap &strip, int index)
{
    if (strip.isNull())
        return QPixmap();
    // The frames lie side by side, so index 2 starts at x = 36.
    return strip.copy(index * kFrame, 0, kFrame, kFrame);
}

// A strip of four frames: the resting look is the last one, the disabled look the first.
void SetStripPixmaps(PixmapButtonEx *button, const QString &path)
{
    const QPixmap strip(path);
    button->SetPixmaps(Frame(strip, 3), Frame(strip, 1), Frame(strip, 2), Frame(strip, 0), QPixmap());
}

} // namespace

TVThumbNail::TVThumbNail(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    // The path is relative, so the pictures are found from the process's working directory.
    const QString skin = QStringLiteral("./Skin/%1/TV-Matrix/").arg(LocalConfig::Instance()->GetSkinPath());
    SetStripPixmaps(m_modify, skin + QStringLiteral("Setting.png"));
    SetStripPixmaps(m_deleteTv, skin + QStringLiteral("ListDelete.png"));
    m_screenSplit->installEventFilter(this);
    m_tvwallEnable->setChecked(false);
    setStyleSheet(QStringLiteral("QLabel{color:#2e2c2c; font-size:12px;}"));
}

// The label outlives this destructor, as QWidget deletes its children later; taking the filter off
// keeps the label's last events from a half-destroyed card.
TVThumbNail::~TVThumbNail() { m_screenSplit->removeEventFilter(this); }

void TVThumbNail::SetupUi()
{
    // The width is the miniature's 180 pixels and a spacer of 5 on each side. The rows need 5 + 90
    // + 5 + 18 + 5 = 123 pixels of the height.
    setFixedSize(190, 125);
    setWindowTitle(QStringLiteral("TVThumbNail"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    grid->setContentsMargins(0, 5, 0, 5);

    m_screenSplit = new QLabel(this);
    m_screenSplit->setObjectName(QStringLiteral("m_screenSplit"));
    m_screenSplit->setFixedSize(180, 90);
    m_screenSplit->setText(QString());
    grid->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0);
    grid->addWidget(m_screenSplit, 0, 1);
    grid->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 2);

    // Name, switch and buttons take 75 + 36 + 18 + 18 pixels and three gaps of 10, which is 177 of
    // the 180 in this column.
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    m_tvwallName = new QLabel(this);
    m_tvwallName->setObjectName(QStringLiteral("m_tvwallName"));
    m_tvwallName->setFixedSize(75, 18);
    m_tvwallEnable = new VogGUI::VogSwitchButton(this);
    m_tvwallEnable->setObjectName(QStringLiteral("m_tvwallEnable"));
    m_tvwallEnable->setFixedSize(36, 18);
    m_tvwallEnable->setCheckable(true);
    m_modify = new PixmapButtonEx(this);
    m_modify->setObjectName(QStringLiteral("m_modify"));
    m_modify->setFixedSize(kFrame, kFrame);
    m_modify->setText(QString());
    m_deleteTv = new PixmapButtonEx(this);
    m_deleteTv->setObjectName(QStringLiteral("m_deleteTv"));
    m_deleteTv->setFixedSize(kFrame, kFrame);
    m_deleteTv->setText(QString());
    row->addWidget(m_tvwallName);
    row->addWidget(m_tvwallEnable);
    row->addWidget(m_modify);
    row->addWidget(m_deleteTv);
    grid->addLayout(row, 1, 1);
}

void TVThumbNail::SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    // The card does not own the modules and never deletes them; it skips its own calls through a
    // null pointer.
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
}

KeltoLogic::VideoWallSingleWall_t TVThumbNail::FetchWall() const
{
    KeltoLogic::VideoWallSingleWall_t wall;
    // A default wall is returned instead of the local one, so whatever a failed call wrote into it
    // is dropped.
    if (!m_pWallLogic || m_pWallLogic->GetWall(m_nDeviceId, m_nWallId, wall) != 0)
        return KeltoLogic::VideoWallSingleWall_t(); // a wall the module lost draws and names nothing
    return wall;
}

void TVThumbNail::InitWall(std::int64_t deviceId, int wallId, bool enabled)
{
    // The ids must be stored before FetchWall, which asks the module for them.
    m_nDeviceId = deviceId;
    m_nWallId = wallId;
    const KeltoLogic::VideoWallSingleWall_t wall = FetchWall();
    {
        // Without the blocker a second InitWall could emit toggled and send EnableWall back to the
        // module through OnToolBtnClicked.
        const QSignalBlocker quiet(m_tvwallEnable);
        m_tvwallEnable->setChecked(enabled);
    }
    m_strWallName = Text(wall.strName);
    ShowName(m_strWallName);

    QString deviceName;
    if (m_pOrgLogic) {
        const int type = m_pOrgLogic->GetDeviceType(deviceId);
        // Such a decoder drives one wall, so its card offers neither delete nor switch.
        if (IsSplitOnlyDecoder(m_pOrgLogic, deviceId)) {
            m_deleteTv->hide();
            m_tvwallEnable->hide();
        }
        if (type == KeltoLogic::DEVICE_TYPE_BIG_SCREEN) {
            if (KeltoLogic::IDevice *device = m_pOrgLogic->GetDevice(deviceId)) {
                const std::string model = device->GetModel();
                if (model.empty() || model == "Ravik1000")
                    m_tvwallEnable->hide();
                // The reference from GetDevice is given back here; the model was copied into a
                // string of its own.
                device->Release();
            }
        }
        KeltoLogic::DeviceInfo_t info;
        // If the device is unknown the name stays empty, and the tooltip set below is cleared with
        // it.
        if (m_pOrgLogic->GetDeviceInfo(deviceId, info) == 0)
            deviceName = Text(info.strName);
    }
    m_screenSplit->setToolTip(deviceName);

    // InitWall can run again for the same card. Connecting twice would run the slot twice per
    // click and ask the delete question two times.
    if (!m_bConnected) {
        m_bConnected = true;
        connect(m_deleteTv, &QPushButton::clicked, this, &TVThumbNail::OnBtnClicked);
        connect(m_modify, &QPushButton::clicked, this, &TVThumbNail::OnBtnClicked);
        connect(m_tvwallEnable, &QAbstractButton::toggled, this, &TVThumbNail::OnToolBtnClicked);
    }
}

void TVThumbNail::SetWallEnable(std::int64_t deviceId, int wallId, bool enabled)
{
    // Reports for other walls are ignored, so a caller may hand the same report to several cards.
    if (deviceId != m_nDeviceId || wallId != m_nWallId)
        return;
    {
        // A state reported from outside must not go back to the module as a request.
        const QSignalBlocker quiet(m_tvwallEnable);
        m_tvwallEnable->setChecked(enabled);
    }
    // eventFilter tests the label's enabled state, so clicking the miniature of a wall switched
    // off here selects nothing.
    m_screenSplit->setEnabled(enabled);
}

bool TVThumbNail::IsSelected() const { return m_bSelected; }

void TVThumbNail::SetSelected(bool selected)
{
    m_mutex.Lock();
    m_bSelected = selected;
    m_mutex.Unlock();
    // This queues a repaint, in which paintEvent picks the frame colour by the flag.
    update();
}

QString TVThumbNail::GetWallName() const { return m_strWallName; }

void TVThumbNail::SetWallName(const QString &name)
{
    // The name changes on the card only; the module is not told. SignalTVWallShow carries the new
    // name from then on.
    if (name == m_strWallName)
        return;
    ShowName(name);
    m_strWallName = name;
}

void TVThumbNail::ShowName(const QString &name)
{
    // The label may hold a shortened text, so the full name has to be read from m_strWallName and
    // never from the label.
    m_tvwallName->setText(m_tvwallName->fontMetrics().elidedText(name, Qt::ElideRight, m_tvwallName->width()));
    m_tvwallName->setToolTip(name);
}

// The switch itself holds the state; there is no separate copy to keep in step.
bool TVThumbNail::IsWallEnabled() const { return m_tvwallEnable->isChecked(); }

void TVThumbNail::UpdateScreenSplit() { m_screenSplit->update(); }

// Gives one rectangle per unit of each screen, scaled so that the wall's bounding box fills the
// area wherever the wall starts. Two one-cell screens side by side in a width of 180 have a span
// of 2: the second starts at 180 * 1 / 2 = 90 and is 90 wide. An undrawable wall gives an empty
// list.
QVector<QRect> TVThumbNail::ScreenOutlines(const KeltoLogic::VideoWallSingleWall_t &wall, int width, int height)
{
    QVector<QRect> outlines;
    if (!IsDrawable(wall))
        return outlines;
    // IsDrawable has passed, so each index is below the limit and none is negative; the first
    // screen therefore replaces both minimums.
    int minLeft = kCellLimit;
    int minTop = kCellLimit;
    int maxRight = 0;
    int maxBottom = 0;
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        minLeft = qMin(minLeft, screen.iLeft);
        minTop = qMin(minTop, screen.iTop);
        maxRight = qMax(maxRight, screen.iRight);
        maxBottom = qMax(maxBottom, screen.iBottom);
    }
    // With at least one screen the span is 1 or more, so the divisions below are defined. Without
    // screens it is negative, but the loop that uses it does not run.
    const double spanX = double(maxRight - minLeft + 1);
    const double spanY = double(maxBottom - minTop + 1);
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        const int cols = Columns(screen);
        const int rows = Rows(screen);
        for (int k = 0; k < cols; ++k) {
            for (int l = 0; l < rows; ++l) {
                const int x = k * screen.iUnitWidth + screen.iLeft;
                const int y = l * screen.iUnitHeight + screen.iTop;
                const double fx1 = (x - minLeft) / spanX;
                const double fx2 = (x + screen.iUnitWidth - minLeft) / spanX;
                const double fy1 = (y - minTop) / spanY;
                const double fy2 = (y + screen.iUnitHeight - minTop) / spanY;
                // Start and size are cut to whole pixels separately, so the loss does not add up
                // along a row. Seven columns in 180 pixels are 25.7 wide each: the starts are 0,
                // 25, 51 and the width is 25.
                outlines.append(
                    QRect(int(width * fx1), int(height * fy1), int(width * (fx2 - fx1)), int(height * (fy2 - fy1))));
            }
        }
    }
    return outlines;
}

void TVThumbNail::DrawScreenSplit()
{
    const int width = m_screenSplit->geometry().width();
    const int height = m_screenSplit->geometry().height();
    // The outer screens' right and bottom lines would fall one pixel past the area: keep them in.
    const QRect inside(0, 0, width - 1, height - 1);
    // Qt allows a painter on a widget only during that widget's paint event, so this must be
    // called from the Paint branch of eventFilter.
    QPainter painter(m_screenSplit);
    painter.setPen(QPen(QColor(19, 19, 20), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (const QRect &outline : ScreenOutlines(FetchWall(), width, height))
        painter.drawRect(outline.intersected(inside));
}

bool TVThumbNail::eventFilter(QObject *watched, QEvent *event)
{
    // Neither event is consumed. The label's own painting still follows, and as its text is empty
    // it writes nothing over the lines.
    if (watched == m_screenSplit) {
        if (event->type() == QEvent::Paint) {
            DrawScreenSplit();
        } else if (event->type() == QEvent::MouseButtonRelease && m_screenSplit->isEnabled()) {
            const vbl::DMutexGuard lock(m_mutex);
            m_bSelected = true;
            emit SignalTVWallShow(m_nDeviceId, m_nWallId, m_strWallName);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TVThumbNail::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass with its own paintEvent gets its style sheet background only by asking
    // the style for it like this.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
    painter.setPen(QPen(QColor(m_bSelected ? "#f23838" : "#d8d8d8"), 1));
    // The white fill covers the card inside the frame. An outline reaches one pixel past the given
    // size, hence the - 1 on both sides.
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void TVThumbNail::OnBtnClicked()
{
    // One slot serves both buttons, so it depends on being run by their signals.
    QObject *button = sender();
    if (button == m_deleteTv) {
        // The page is recognised by its meta-object class name, so renaming that class would break
        // the search. The question box then gets the page as parent, not the card, and does not
        // vanish with the card. Without such an ancestor the parent is null.
        QWidget *page = parentWidget();
        while (page && !page->inherits("VideoWallWidget"))
            page = page->parentWidget();
        // The card may go while the question is open (its decoder going off line, a reload of
        // the walls): what the delete needs is taken before, and the card is not read after.
        KeltoLogic::IVideoWallLogic *const wallLogic = m_pWallLogic;
        const std::int64_t deviceId = m_nDeviceId;
        const int wallId = m_nWallId;
        const int answer = VogGUI::VogMessageBox::ShowInformation(
            page, tr("Prompt"), tr("Are you sure to delete the video wall?"), kMessageOk | kMessageCancel);
        if (answer == kMessageOk && wallLogic)
            wallLogic->DeleteWall(deviceId, wallId);
    } else if (button == m_modify) {
        // The wall is fetched at the click, so the dialog starts from the module's present layout.
        EditWall(m_nDeviceId, FetchWall());
    }
}

// The setChecked calls in InitWall and SetWallEnable are blocked and do not arrive here, so a
// request goes out for the user's own toggles.
void TVThumbNail::OnToolBtnClicked(bool checked)
{
    Q_UNUSED(checked)
    if (m_pWallLogic)
        m_pWallLogic->EnableWall(m_nDeviceId, m_nWallId, m_tvwallEnable->isChecked());
}

// Turns a wall into the composition dialog's record: one cell per unit in mapScreens and one block
// per screen of several cells in mapFused. It returns false before it has written to the record.
// The maps are not cleared and the scale is not reset, so the caller must pass a fresh record.
bool TVThumbNail::BuildTVWallInfo(std::int64_t deviceId, const KeltoLogic::VideoWallSingleWall_t &wall,
    KeltoLogic::IOrganizationLogic *organization, TVWallInfo &info)
{
    if (!organization || !IsDrawable(wall))
        return false;
    // A wall without a single cell needs nothing from the device, so it passes even if the device
    // is unknown.
    bool anyCell = false;
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens)
        anyCell = anyCell || (Columns(screen) > 0 && Rows(screen) > 0);
    KeltoLogic::DeviceInfo_t device;
    if (anyCell && organization->GetDeviceInfo(deviceId, device) != 0)
        return false; // the device is gone: nothing to edit it with
    const int kind = organization->GetDeviceType(deviceId);
    // For these kinds each cell starts with nFusedId 1, and the cell of a one-cell screen is set
    // to -1 further down.
    const bool fused = kind != KeltoLogic::DEVICE_TYPE_NVD && kind != 6;
    const QString address = Text(device.strAddress);
    // The low 32 bits are written as a signed number, so an id of 4294967295 becomes "-1".
    const QString deviceIdText = QString::number(std::int32_t(std::uint32_t(deviceId & 0xffffffff)));

    // The name of the first decoder output of that number; "" when there is none.
    QMap<int, QString> outputChannels;
    const auto outputChannel = [&](int number) {
        auto found = outputChannels.constFind(number);
        if (found != outputChannels.constEnd())
            return *found;
        QString name;
        for (std::int64_t channelId : device.setChannelIds) {
            KeltoLogic::ChannelInfo_t channel;
            if (organization->GetChannelInfo(channelId, channel) == 0 && channel.iNumber == number
                && channel.iKind == KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT) {
                name = Text(channel.strName);
                break;
            }
        }
        // Empty names are kept too, so the channels are searched once per number even when no
        // output matches.
        outputChannels.insert(number, name);
        return name;
    };

    info.nEnable = wall.bEnabled ? 1 : 0;
    SetName(info.szName, Text(wall.strName));
    int maxRight = 0;
    int maxBottom = 0;
    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        maxRight = qMax(maxRight, screen.iRight);
        maxBottom = qMax(maxBottom, screen.iBottom);
    }
    // The largest index is one less than the cell count: a last column of 7 means 8 columns and a
    // factor of 8 / 6 = 1.33. Up to index 5 the factor keeps its initial value.
    if (maxRight >= kCanvasCells)
        info.scale.fHorizontal = float(maxRight + 1) / float(kCanvasCells);
    if (maxBottom >= kCanvasCells)
        info.scale.fVertical = float(maxBottom + 1) / float(kCanvasCells);
    // A tall wall places its cells by sixths on both axes, whatever its width.
    const bool bySixths = maxBottom >= kCanvasCells;
    // Column 3 lies at 360 / 721 = 0.499 by the canvas and at 3 / 6 = 0.5 by sixths. Widths and
    // heights below use the canvas fractions in both cases.
    const auto left = [bySixths](int x) { return bySixths ? x / double(kCanvasCells) : x * kCellWidth / kCanvasWidth; };
    const auto top
        = [bySixths](int y) { return bySixths ? y / double(kCanvasCells) : y * kCellHeight / kCanvasHeight; };

    for (int i = 0; i < int(wall.vecScreens.size()); ++i) {
        const KeltoLogic::VideoWallScreen_t &screen = wall.vecScreens[std::size_t(i)];
        const int cols = Columns(screen);
        const int rows = Rows(screen);
        const QString screenName = Text(screen.strName);
        const int members = int(screen.vecMembers.size());
        // A screen driven by one output is often named after the decoder: "<output>-<address>...".
        const int addressAt = members == 1 && !address.isEmpty() ? screenName.indexOf(address) : -1;
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r) {
                // Cells are numbered along the rows although the loops go down the columns: with 3
                // columns, c = 1 and r = 2 give 7. The number is also the index into vecMembers,
                // so the outputs must be stored in row order.
                const int n = r * cols + c;
                // The screen's index fills the hundreds: cell 7 of screen 2 gets 207. Keys stay
                // distinct while a screen has at most 100 cells.
                const int key = n + 100 * i;
                QTSCREENTSHOW_INFO cell;
                cell.nWndId = key;
                cell.rcScale.dLeft = left(c * screen.iUnitWidth + screen.iLeft);
                cell.rcScale.dTop = top(r * screen.iUnitHeight + screen.iTop);
                cell.rcScale.dWidth = screen.iUnitWidth * kCellWidth / kCanvasWidth;
                cell.rcScale.dHeight = screen.iUnitHeight * kCellHeight / kCanvasHeight;
                SetRecordText(cell.szDeviceId, deviceIdText);
                // A cell past the screen's outputs (a fused screen often has one output for all of
                // its cells) has no output of its own.
                const bool hasOutput = n < members;
                // An address at position 5, after "out1-", leaves left(4) = "out1", without the
                // separator. A name that begins with the address is kept whole. Otherwise the
                // output's own name is used, and a cell without an output gets an empty one.
                QString outputName;
                if (addressAt > 0)
                    outputName = screenName.left(addressAt - 1);
                else if (addressAt == 0)
                    outputName = screenName;
                else if (hasOutput)
                    outputName = Text(screen.vecMembers[std::size_t(n)].strName);
                SetName(cell.szName, outputName);
                // The -1 also decides the channel name below, which is then left empty without a
                // search.
                cell.nChannel = hasOutput ? screen.vecMembers[std::size_t(n)].iNumber : -1;
                if (fused)
                    cell.nFusedId = 1;
                SetName(cell.szChannelName, cell.nChannel < 0 ? QString() : outputChannel(cell.nChannel));
                info.mapScreens.insert(key, cell);
            }
        }

        // The block spans the whole screen and uses the same formulas as its cells, on which the
        // comparison below relies.
        QTCONNECTWND_INFO block;
        block.rcScale.dLeft = left(screen.iLeft);
        block.rcScale.dTop = top(screen.iTop);
        block.rcScale.dWidth = (screen.iRight - screen.iLeft + 1) * kCellWidth / kCanvasWidth;
        block.rcScale.dHeight = (screen.iBottom - screen.iTop + 1) * kCellHeight / kCanvasHeight;
        block.nMemberCount = cols * rows;
        SetName(block.szName, screenName);
        SetName(block.szShowName, screenName);
        if (block.nMemberCount == 1) {
            for (QTSCREENTSHOW_INFO &cell : info.mapScreens) {
                // Comparing doubles exactly works here: for a screen of exactly one unit both
                // sides are computed from the same whole numbers. The map also holds the cells of
                // earlier screens, so the first match in key order is taken.
                if (cell.rcScale.dLeft == block.rcScale.dLeft && cell.rcScale.dTop == block.rcScale.dTop
                    && cell.rcScale.dWidth == block.rcScale.dWidth && cell.rcScale.dHeight == block.rcScale.dHeight) {
                    cell.nFusedId = -1;
                    break;
                }
            }
        } else if (block.nMemberCount > 1) {
            // The key is the screen's index, so the indices of one-cell screens are absent from
            // the map.
            info.mapFused.insert(i, block);
        }
    }
    return true;
}

void TVThumbNail::EditWall(std::int64_t deviceId, const KeltoLogic::VideoWallSingleWall_t &wall)
{
    TVWallInfo info;
    // An undrawable wall or an unknown device ends the edit here, without a dialog.
    if (!BuildTVWallInfo(deviceId, wall, m_pOrgLogic, info))
        return;
    // The dialog has no parent widget, so this pointer is its only owner and destroys it after
    // exec().
    std::unique_ptr<QtMatrxiCompositionConfigDlg> dialog(
        new QtMatrxiCompositionConfigDlg(nullptr, deviceId, QtMatrxiCompositionConfigDlg::ModeEdit));
    dialog->Init(deviceId, int(QtMatrxiCompositionConfigDlg::ModeEdit), m_pWallLogic, m_pOrgLogic);
    // The wall id comes from the card while device and layout come from the arguments, so callers
    // must pass this card's own wall.
    dialog->SetTVWallInfo(info, m_nWallId, false);
    // Nothing of the card is read after this returns, which matters because the card may go while
    // the dialog is open.
    dialog->exec();
}
