/*
 * Builds the button bar below the video panes, shows and hides its parts by mode and view, and
 * reports clicks as numbers for others to act on. The constructor creates the form, puts the split
 * slider into it, wires the signals and then applies the skin, and each step needs the widgets of
 * the one before. Later the owner sends in pane states, a view name and a mode; the name has to
 * come before the mode, which reads it. Whatever changes a width or the visible buttons ends by
 * refitting the spacing, and pictures and states already shown are skipped.
 */
#include "VideoWnd/QPlaybar.h"

#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/TextFit.h"
#include "CommonModule/UserSettings.h"
#include "PublicManager/JWPushButton.h"
#include "VideoWnd/PlayWndInfo.h"
#include "VideoWnd/QSliderX.h"

#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOption>
#include <QToolButton>

#include <array>

namespace {

// Slider positions 0 to 11 leave the bar as entries 12 to 23.
constexpr int kFirstSliderEntry = 12;
constexpr int kLastSliderPosition = 11;
constexpr int kTipSize = 39;
// Pixels of the record source button's plate kept on either side of its word.
constexpr int kPlateTextGap = 4;
// The form's room between the buttons and at the bar's ends, and the least a narrow bar keeps.
constexpr int kFormSpacing = 14;
constexpr int kFormMargin = 19;
constexpr int kLeastSpacing = 4;
// Marked for translation here and translated where it is joined to a count.
const char *const kSplitSuffix = QT_TRANSLATE_NOOP("QPlaybar", "分屏");

// Which button sends which id; 12 comes from the two split buttons (OnSlipClicked).
struct ButtonId
{
    const char *name;
    int id;
};
// Each name must be one that BuildForm puts into the button map, because the constructor connects
// whatever the lookup returns. Both audio buttons send 2, so a receiver cannot tell them apart by
// the id. btnSlow and btnSpeed have no entry and are not connected.
constexpr std::array<ButtonId, 23> kButtonIds = { {
    { "btnRecord", 0 },
    { "btnPlayback", 1 },
    { "btnAudio", 2 },
    { "btnAudioRecord", 2 },
    { "btnTalk", 3 },
    { "btnStream", 4 },
    { "btnSrceen", 5 },
    { "btnCloseAll", 6 },
    { "btnPlay", 7 },
    { "btnStop", 8 },
    { "btnDownload", 9 },
    { "btnSnap", 10 },
    { "btnRecordSrc", 11 },
    { "btnSpeedSel", 13 },
    { "btnBack", 14 },
    { "btnForward", 15 },
    { "btnCirclePlayEdit", 16 },
    { "btnResolution", 18 },
    { "btnCustom", 19 },
    { "btnPrePage", 20 },
    { "btnNextPage", 21 },
    { "btnOverTurn", 22 },
    { "btnShowRecordWidget", 23 },
} };

// The modes of the visibility table, in column order; 101 acts as 100.
constexpr std::array<int, 10> kModeColumns = { 0, 1, 100, 2, 3, 7, 8, 10, 11, 12 };

// One row per widget group: S shown, H hidden, P shown where the permission allows, . unchanged.
struct ModeRow
{
    // A row with fewer than three names leaves null pointers at the end, which SetMode skips.
    std::array<const char *, 3> names;
    const char *marks;
};
// A marks string needs one character for each entry of kModeColumns. For btnPlay, ".SSH..S..."
// leaves mode 0 as it was, shows the button in modes 1, 100 and 8 and hides it in mode 2. A
// group's own row wins over its buttons: btnStop is S in mode 2, but its parent widgetRecordBtn is
// H there, so it is not seen.
const std::array<ModeRow, 22> kModeRows = { {
    { { "btnCirclePlayEdit" }, "HPPPP.HPHH" },
    { { "widgetVideoBtn" }, ".....H.HHS" },
    { { "btnRecord" }, "SSSSH.H..S" },
    { { "btnPlayback" }, "HHHHH.H..." },
    { { "btnAudio" }, "SHHHH.HSHH" },
    { { "btnSnap" }, "SSSSH.S..S" },
    { { "btnTalk" }, "SHHSH.H..." },
    { { "btnStream" }, "SHHSH.H..." },
    { { "btnOverTurn" }, "PHHPHHHHHH" },
    { { "widgetRecordBtn" }, "HSSHHHSHSS" },
    { { "btnBack" }, ".SHH..H.SS" },
    { { "btnPlay" }, ".SSH..S..." },
    { { "btnForward" }, ".SHH..H..." },
    { { "btnStop" }, "...S.....H" },
    { { "labelSpeed", "btnSpeedSel", "btnSpeed" }, "......H..." },
    { { "btnPrePage", "btnNextPage", "btnShowRecordWidget" }, "SHHHHHHHHH" },
    { { "m_groupBoxSlip", "btnCustom", "btnResolution" }, "......HHHS" },
    { { "btnRecordSrc" }, "HSSSSHSHHH" },
    { { "btnDownload" }, "HSSSSHHHHS" },
    { { "btnAudioRecord" }, "HSSSSHSSHS" },
    { { "btnSrceen" }, "......HSHS" },
    { { "btnCloseAll" }, "......HHHH" },
} };

QString SkinUrl(const QString &fileName) { return "url(" + SkinStyleSheet::RelativeUrl(fileName) + ")"; }

template <class T> T *MakeWidget(QWidget *parent, const char *name, int width, int height)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    widget->setFixedSize(width, height);
    return widget;
}

} // namespace

// Plain pointers to the form's parts. The widgets and layouts belong to their Qt parents, so
// deleting the Form frees only this record and its map.
struct QPlaybar::Form
{
    QHBoxLayout *layout = nullptr;
    QHBoxLayout *videoLayout = nullptr;
    QHBoxLayout *recordLayout = nullptr;
    QGroupBox *groupBoxSlip = nullptr;
    QHBoxLayout *slipLayout = nullptr;
    QLabel *labelSpeed = nullptr;
    // Keyed by object name. The two split buttons are not in it, as they are QToolButtons.
    QMap<QString, QPushButton *> buttons;
    QToolButton *minSlip = nullptr;
    QToolButton *maxSlip = nullptr;
    QWidget *videoBtns = nullptr;
    QWidget *recordBtns = nullptr;

    // Gives null for a name that is not in the map; callers use the result unchecked.
    QPushButton *Button(const char *name) const { return buttons.value(name); }
    // The cast is unchecked and holds only for buttons added with permissioned set:
    // btnCirclePlayEdit and btnOverTurn.
    JWPushButton *Permissioned(const char *name) const { return static_cast<JWPushButton *>(buttons.value(name)); }
};

QPlaybar::QPlaybar(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    // A slider press on the groove jumps there; the bar sees the slider's events first.
    m_pSplitSlider = new QSliderX(m_pForm->groupBoxSlip);
    m_pSplitSlider->setObjectName("pSplitSlider");
    m_pSplitSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pSplitSlider->setMinimumSize(100, 20);
    m_pSplitSlider->setMaximumSize(190, 20);
    m_pSplitSlider->setOrientation(Qt::Horizontal);
    m_pSplitSlider->setRange(0, kLastSliderPosition);
    m_pSplitSlider->setPageStep(1);
    // Without this attribute the slider gets no hover events, and eventFilter could not show the
    // split tip.
    m_pSplitSlider->setAttribute(Qt::WA_Hover);
    m_pSplitSlider->installEventFilter(this);
    // Index 1 lies between the two split buttons BuildForm has already added; the stretch of 1
    // gives the slider the spare width.
    m_pForm->slipLayout->insertWidget(1, m_pSplitSlider, 1);
    connect(m_pSplitSlider, &QSlider::valueChanged, this, &QPlaybar::OnSplitValueChanged);
    m_pForm->Button("btnBack")->hide();

    for (const ButtonId &entry : kButtonIds)
        connect(m_pForm->Button(entry.name), &QPushButton::clicked, this, &QPlaybar::OnButtonClicked);
    connect(m_pForm->minSlip, &QToolButton::clicked, this, &QPlaybar::OnSlipClicked);
    connect(m_pForm->maxSlip, &QToolButton::clicked, this, &QPlaybar::OnSlipClicked);

    // Has to follow the slider's creation, because it sets the slider's style sheet as well as the
    // buttons' pictures.
    ApplySkin();

    m_splitTip.resize(1, 1);
    // The tool tip flag makes the label a window of its own, so it can stand above the bar instead
    // of being clipped to it.
    m_splitTip.setWindowFlags(m_splitTip.windowFlags() | Qt::ToolTip);

    for (const char *name : { "btnBack", "btnShowRecordWidget", "btnPrePage", "btnNextPage", "btnCirclePlayEdit",
             "btnPlayback", "btnAudioRecord", "btnRecordSrc", "btnDownload", "btnOverTurn", "btnSpeed", "btnSlow" })
        m_pForm->Button(name)->hide();
    // Stays disabled until SetOverTurnEnabled; SetMode changes only whether it is seen.
    m_pForm->Permissioned("btnOverTurn")->setDisabled(true);
    m_pForm->recordBtns->hide();
}

QPlaybar::~QPlaybar() { delete m_pForm; }

void QPlaybar::BuildForm()
{
    m_pForm = new Form;
    Form &f = *m_pForm;
    setObjectName("QPlayBar");
    setWindowTitle("QPlayBar");
    // A widget that is not visible gets its resize event before it is first shown, not here, so
    // resizeEvent does not run before the layouts exist.
    resize(1288, 47);
    f.layout = new QHBoxLayout(this);
    f.layout->setObjectName("horizontalLayout_3");
    f.layout->setSpacing(kFormSpacing);
    f.layout->setContentsMargins(kFormMargin, 0, kFormMargin, 0);

    // The order of the calls is the order on the bar from left to right. The button goes into the
    // map under its object name, which is how the tables above and the skin list reach it.
    auto addButton = [&f](QWidget *parent, QHBoxLayout *layout, const char *name, int width, bool permissioned) {
        QPushButton *button = permissioned ? MakeWidget<JWPushButton>(parent, name, width, 20)
                                           : MakeWidget<QPushButton>(parent, name, width, 20);
        f.buttons.insert(name, button);
        layout->addWidget(button);
        return button;
    };

    addButton(this, f.layout, "btnCirclePlayEdit", 20, true);

    f.videoBtns = new QWidget(this);
    f.videoBtns->setObjectName("widgetVideoBtn");
    auto *videoLayout = new QHBoxLayout(f.videoBtns);
    f.videoLayout = videoLayout;
    videoLayout->setObjectName("horizontalLayout");
    videoLayout->setSpacing(kFormSpacing);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    for (const char *name : { "btnRecord", "btnPlayback", "btnAudio", "btnSnap", "btnTalk" })
        addButton(f.videoBtns, videoLayout, name, 20, false);
    addButton(f.videoBtns, videoLayout, "btnStream", 32, false);
    addButton(f.videoBtns, videoLayout, "btnOverTurn", 20, true);
    f.layout->addWidget(f.videoBtns);

    f.recordBtns = new QWidget(this);
    f.recordBtns->setObjectName("widgetRecordBtn");
    auto *recordLayout = new QHBoxLayout(f.recordBtns);
    f.recordLayout = recordLayout;
    recordLayout->setObjectName("horizontalLayout_5");
    recordLayout->setSpacing(kFormSpacing);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    for (const char *name : { "btnBack", "btnPlay", "btnForward", "btnStop", "btnSlow" })
        addButton(f.recordBtns, recordLayout, name, 20, false);
    auto *speedLayout = new QHBoxLayout;
    speedLayout->setObjectName("horizontalLayout_4");
    speedLayout->setSpacing(4);
    f.labelSpeed = MakeWidget<QLabel>(f.recordBtns, "labelSpeed", 22, 12);
    f.labelSpeed->setText(tr("1X"));
    speedLayout->addWidget(f.labelSpeed);
    // Added by hand because it is 12 by 12 pixels and addButton makes every button 20 high. It
    // still has to go into the map, as the constructor connects it by name.
    f.buttons.insert("btnSpeedSel", MakeWidget<QPushButton>(f.recordBtns, "btnSpeedSel", 12, 12));
    speedLayout->addWidget(f.buttons.value("btnSpeedSel"));
    recordLayout->addLayout(speedLayout);
    addButton(f.recordBtns, recordLayout, "btnSpeed", 20, false);
    f.layout->addWidget(f.recordBtns);

    for (const char *name : { "btnPrePage", "btnNextPage", "btnShowRecordWidget" })
        addButton(this, f.layout, name, 20, false);
    // Takes the spare width, so what is added before it keeps to the left and what follows keeps
    // to the right.
    f.layout->addItem(new QSpacerItem(299, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    f.groupBoxSlip = new QGroupBox(this);
    f.groupBoxSlip->setObjectName("m_groupBoxSlip");
    f.groupBoxSlip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // 168 is what the contents need at least: margins of 6 + 6, buttons of 20 + 20, two gaps of 8
    // and the slider's minimum of 100.
    f.groupBoxSlip->setMinimumSize(168, 35);
    f.groupBoxSlip->setMaximumSize(365, 35);
    f.slipLayout = new QHBoxLayout(f.groupBoxSlip);
    f.slipLayout->setObjectName("horizontalLayout_2");
    f.slipLayout->setSpacing(8);
    f.slipLayout->setContentsMargins(6, 3, 6, 3);
    f.minSlip = MakeWidget<QToolButton>(f.groupBoxSlip, "pBtnMinSlip", 20, 20);
    f.maxSlip = MakeWidget<QToolButton>(f.groupBoxSlip, "pBtnMaxSlip", 20, 20);
    f.slipLayout->addWidget(f.minSlip);
    f.slipLayout->addWidget(f.maxSlip);
    f.layout->addWidget(f.groupBoxSlip);

    for (const char *name : { "btnCustom", "btnResolution", "btnRecordSrc" })
        addButton(this, f.layout, name, 32, false);
    for (const char *name : { "btnDownload", "btnAudioRecord", "btnSrceen", "btnCloseAll" })
        addButton(this, f.layout, name, 20, false);
}

void QPlaybar::SetButtonImages(QWidget *button, const QString &normal, const QString &hover, const QString &pressed,
    const QString &disabled, bool whiteText)
{
    // Store lists select 64 panes in a row and every pane state passes here: the sheet is built
    // (which looks the pictures up in the skin) and set only when the button's pictures change.
    const QString images = normal + '|' + hover + '|' + pressed + '|' + disabled + (whiteText ? "|w" : "|");
    if (button->property("skinImages").toString() == images)
        return;
    // The property is the only record of what is set. A sheet put on the button by other code
    // leaves it unchanged, and asking for the same pictures again would then do nothing.
    button->setProperty("skinImages", images);
    // Only the exact class QToolButton gets that selector. A JWPushButton is styled as
    // QPushButton, since a type selector in a style sheet also matches derived classes.
    const QString cls
        = button->metaObject()->className() == QStringLiteral("QToolButton") ? "QToolButton" : "QPushButton";
    const QString sheet = SkinStyleSheet::ButtonImages(cls, normal, hover, pressed, disabled, whiteText);
    button->setStyleSheet(sheet);
}

void QPlaybar::ApplySkin()
{
    // Images: normal, hover, pressed, disabled (empty: none), then the tooltip; "" keeps it unset.
    struct Skin
    {
        const char *name;
        const char *normal, *hover, *pressed, *disabled;
        QString tip;
        bool whiteText;
    };
    // These are the pictures of the resting state: no sound, no recording, no talk, not paused.
    // UpdateState swaps them later.
    const Skin skins[] = {
        { "btnShowRecordWidget", "back-normal.png", "back-horver.png", "back-horver.png", "back-disable.png",
            tr("Open Record Video"), false },
        { "btnPrePage", "PrePage-normal.png", "PrePage-hover.png", "PrePage-hover.png", "PrePage-disable.png",
            tr("Pre Page Channnel"), false },
        { "btnNextPage", "NextPage-normal.png", "NextPage-hover.png", "NextPage-hover.png", "NextPage-disable.png",
            tr("Next Page Channel"), false },
        { "btnCirclePlayEdit", "CircleDisplay_PlanList_normal.png", "CircleDisplay_PlanList_hover.png",
            "CircleDisplay_PlanList_normal.png", "", tr("Details of Circle Display plan"), false },
        { "btnRecord", "record-normal.png", "record-hover.png", "record-disable.png", "", tr("本地录像"), false },
        { "btnPlay", "play.png", "play-hover.png", "play-disable.png", "", tr("暂停"), false },
        { "btnStop", "stop.png", "stop-hover.png", "stop-disable.png", "", tr("停止"), false },
        { "btnBack", "PlayButton/slow-n.png", "PlayButton/slow-h.png", "PlayButton/slow-d.png", "", tr("后退15秒"),
            false },
        { "btnForward", "PlayButton/speed-n.png", "PlayButton/speed-h.png", "PlayButton/speed-d.png", "",
            tr("前进15秒"), false },
        { "btnPlayback", "playback-normal.png", "playback-hover.png", "playback-disable.png", "", tr("回放"), false },
        { "btnAudio", "audio-no-normal.png", "audio-no-hover.png", "audio-disable.png", "", tr("打开声音"), false },
        { "btnAudioRecord", "audio-no-normal.png", "audio-no-hover.png", "audio-disable.png", "", tr("打开声音"),
            false },
        { "btnTalk", "talk-normal.png", "talk-hover.png", "talk-disable.png", "", tr("开启对讲"), false },
        { "btnStream", "stream-normal.png", "stream-hover.png", "stream-disable.png", "", tr("切换高清"), true },
        { "btnRecordSrc", "stream-normal.png", "stream-hover.png", "stream-disable.png", "", "", true },
        { "btnSnap", "snap1.png", "snap1-h.png", "snap1.png", "", tr("截图"), true },
        { "btnSrceen", "screen-normal.png", "screen-hover.png", "screen-disable.png", "", tr("全屏"), false },
        { "btnCloseAll", "closeall-normal.png", "closeall-hover.png", "closeall-disable.png", "", tr("关闭所有"),
            false },
        { "pBtnMinSlip", "4-normal.png", "4-hover.png", "4-disable.png", "", "", false },
        { "pBtnMaxSlip", "16-normal.png", "16-hover.png", "16-disable.png", "", "", false },
        { "btnDownload", "download-normal.png", "download-hover.png", "download-disable.png", "", tr("录像下载"),
            false },
        { "btnSpeedSel", "PlayButton/speedsel-n.png", "PlayButton/speedsel-h.png", "PlayButton/speedsel-n.png", "",
            tr("倍速"), false },
        { "btnResolution", "stream-normal.png", "stream-hover.png", "stream-disable.png", "", tr("改变分辨率"), true },
        { "btnOverTurn", "playbar/overturn_n.png", "playbar/overturn_h.png", "playbar/overturn_n.png",
            "playbar/overturn_d.png", tr("画面翻转"), false },
        { "btnCustom", "cut.png", "cut-hover.png", "cut.png", "", tr("自定义分屏"), true },
    };
    for (const Skin &skin : skins) {
        // Looked up by object name rather than in the button map, because the split buttons are
        // not in the map. The result is used unchecked, so an entry needs a widget of that name.
        QWidget *widget = findChild<QWidget *>(skin.name);
        SetButtonImages(widget, skin.normal, skin.hover, skin.pressed, skin.disabled, skin.whiteText);
        if (!skin.tip.isEmpty())
            widget->setToolTip(skin.tip);
    }
    m_pForm->Button("btnStream")->setText(tr("标清"));
    m_pForm->Button("btnResolution")->setText(tr("满屏"));

    m_pSplitSlider->setStyleSheet(
        QString("QSlider::groove:horizontal{border-image:%1;height:15px;margin:0px;}"
                "QSlider::handle:horizontal{border-image:%2;width:15px;height:15px;}"
                "QSlider::handle:horizontal:hover{border-image:%3;}"
                "QSlider::handle:horizontal:pressed{border-image:%4;}"
                "QSlider::handle:horizontal:disabled{border-image:%5;}")
            .arg(SkinUrl("GrooveHor.png"), SkinUrl("HandleNormal.png"), SkinUrl("HandleHover.png"),
                SkinUrl("HandlePressed.png"), SkinUrl("HandleDisabled.png")));
    m_pForm->groupBoxSlip->setStyleSheet("QGroupBox{border:none;}");
    // The selector names this one object, so the border is not inherited by the child widgets. It
    // has to match the object name set in BuildForm, including the capital B.
    setStyleSheet("QWidget#QPlayBar{border-width:1px;border-style:solid;border-color:#D8D8D8;}");

    // The font goes on before the record source text, because that call fits the button's width to
    // its word.
    QFont font("Microsoft YaHei");
    font.setPixelSize(12);
    for (const char *name : { "btnTalk", "btnStream", "btnRecordSrc", "btnResolution" })
        m_pForm->Button(name)->setFont(font);
    SetRecordSourceText(UserSettings::Instance()->GetRecordConfig().recType);
}

void QPlaybar::SetRecordSourceText(int recordSource)
{
    QPushButton *button = m_pForm->Button("btnRecordSrc");
    // The text names the source in use, nonzero for the cloud and 0 for the device, while the
    // tooltip names the one a click would switch to.
    button->setText(recordSource != 0 ? tr("云") : tr("设备"));
    // 32 pixels, or the width the word needs with a little of the plate on either side, so that the
    // word stays inside the plate picture's clear frame.
    button->setFixedWidth(TextFit::ButtonWidth(button, 32, kPlateTextGap));
    button->setToolTip(recordSource != 0 ? tr("切换设备录像") : tr("切换云录像"));
    // The button may have become wider or narrower, so the room for the gaps has changed.
    FitSpacing();
}

void QPlaybar::FitSpacing()
{
    // The buttons keep their sizes: in a bar narrower than they are at the form's spacing they
    // would lie on one another, so there they move closer together, as far as that takes.
    const auto setSpacing = [this](int spacing) {
        // The end margins shrink with the gaps, staying 5 pixels larger: spacing 14 gives 19 and
        // spacing 4 gives 9.
        const int margin = qMin(kFormMargin, spacing + kFormMargin - kFormSpacing);
        for (QHBoxLayout *layout : { m_pForm->layout, m_pForm->videoLayout, m_pForm->recordLayout }) {
            if (layout->spacing() == spacing)
                continue;
            layout->setSpacing(spacing);
            // The bar's layout reads the button groups' new widths now, not at their next layout.
            if (layout != m_pForm->layout)
                layout->parentWidget()->updateGeometry();
        }
        const QMargins margins(margin, 0, margin, 0);
        if (m_pForm->layout->contentsMargins() != margins)
            m_pForm->layout->setContentsMargins(margins);
    };
    int spacing = kFormSpacing;
    // Starting from the full spacing each time lets a bar that has grown, or now shows fewer
    // buttons, get its room back.
    setSpacing(spacing);
    // Goes down a pixel at a time until the contents fit, and stops at 4 even if they do not.
    // Hidden widgets do not count in a layout's minimum size, so this has to run after buttons are
    // shown or hidden.
    while (spacing > kLeastSpacing && m_pForm->layout->minimumSize().width() > width())
        setSpacing(--spacing);
}

void QPlaybar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitSpacing();
}

// ---- clicks ----

void QPlaybar::OnButtonClicked()
{
    // Is null when the slot is called directly and not through a signal; nothing is sent then.
    QObject *from = sender();
    if (!from)
        return;
    for (const ButtonId &entry : kButtonIds) {
        if (m_pForm->Button(entry.name) != from)
            continue;
        if (entry.id == 23) {
            // The flag and the tooltip change before the signal goes out, so a receiver already
            // finds the new state. The tooltip names what the next click will open.
            m_bRecordWidgetShown = !m_bRecordWidgetShown;
            m_pForm->Button(entry.name)
                ->setToolTip(m_bRecordWidgetShown ? tr("Open Real Video") : tr("Open Record Video"));
        }
        emit sgnButtonClicked(entry.id);
        return;
    }
}

void QPlaybar::OnSlipClicked()
{
    QObject *from = sender();
    // When the value changes, setValue first sends sgnSlipChanged through OnSplitValueChanged,
    // with 12 for this end and 23 for the other. sgnButtonClicked follows in either case, even if
    // the slider was already there.
    if (from == m_pForm->minSlip)
        m_pSplitSlider->setValue(0);
    else if (from == m_pForm->maxSlip)
        m_pSplitSlider->setValue(kLastSliderPosition);
    else
        return;
    emit sgnButtonClicked(12);
}

void QPlaybar::OnSplitValueChanged(int value)
{
    // The tip shows the value under the pointer, asked before the slider takes a move: without
    // this it kept the value before a drag, a wheel turn or a key press.
    if (m_splitTip.isVisible() && !m_splitTip.size().isEmpty())
        ShowSplitTip(value);
    // Position 3 is sent as 12 + 3 = 15, which is also the entry sent for a value outside 0 to 11.
    emit sgnSlipChanged(value >= 0 && value <= kLastSliderPosition ? kFirstSliderEntry + value : 15);
}

// Works like a move by the user: a changed position sends sgnSlipChanged. QSlider clamps a value
// outside its range.
void QPlaybar::SetSplitValue(int position) { m_pSplitSlider->setValue(position); }

// Returns the slider position from 0 to 11, not the entry number sent in sgnSlipChanged.
int QPlaybar::GetSplitValue() const { return m_pSplitSlider->value(); }

// The counts are written into the tooltips as text, so this has to be called again when
// GetSplitCount gives other numbers for the two ends.
void QPlaybar::UpdateSplitTips()
{
    m_pForm->minSlip->setToolTip(QString::number(GetSplitCount(0)) + tr(kSplitSuffix));
    m_pForm->maxSlip->setToolTip(QString::number(GetSplitCount(kLastSliderPosition)) + tr(kSplitSuffix));
}

// ---- split slider ----

int QPlaybar::SliderValueUnder(const QPoint &pos) const
{
    // The position is in slider coordinates and only x is checked; -1 tells eventFilter that the
    // pointer is beside the slider.
    if (pos.x() < 0 || pos.x() > m_pSplitSlider->width())
        return -1;
    const int value = m_pSplitSlider->ValueAt(pos);
    // On the handle the value stays: a press there starts the slider's own drag.
    if (value != m_pSplitSlider->value() && m_pSplitSlider->IsOnHandle(pos))
        return m_pSplitSlider->value();
    return value;
}

bool QPlaybar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pSplitSlider)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverMove: {
        const int value = SliderValueUnder(static_cast<QHoverEvent *>(event)->pos());
        if (value < 0) {
            // The tip is put away by a size of 0 and not by hide(), which is why
            // OnSplitValueChanged tests its size as well as its visibility.
            m_splitTip.resize(0, 0);
            return true;
        }
        ShowSplitTip(value);
        // The slider still gets the event, so its handle can show its hover picture.
        return false;
    }
    case QEvent::HoverLeave:
        m_splitTip.resize(0, 0);
        return false;
    case QEvent::MouseButtonPress: {
        const int value = SliderValueUnder(static_cast<QMouseEvent *>(event)->pos());
        if (value < 0)
            return true;
        if (value != m_pSplitSlider->value())
            m_pSplitSlider->setValue(value);
        // Passing the press on lets the slider begin a drag from the handle, which the jump above
        // has just brought under the pointer.
        return false;
    }
    default:
        return false;
    }
}

void QPlaybar::ShowSplitTip(int value)
{
    if (value < m_pSplitSlider->minimum() || value > m_pSplitSlider->maximum())
        return;
    m_splitTip.resize(kTipSize, kTipSize);
    m_splitTip.setScaledContents(true);
    m_splitTip.setAlignment(Qt::AlignCenter);
    m_splitTip.setStyleSheet(
        "border-image:url(" + SkinStyleSheet::RelativeUrl("playbar/tip_null.jpg") + ");color:rgb(128,128,128);");
    m_splitTip.setText(QString::number(GetSplitCount(value)));
    const int top = m_pSplitSlider->mapToGlobal(QPoint(0, 0)).y();
    // Centred on the pointer and resting on the slider's upper edge: with the pointer at x 500 the
    // tip starts at 500 - 19 = 481.
    m_splitTip.move(QCursor::pos().x() - kTipSize / 2, top - kTipSize);
    // Needed for the first tip; later ones are already visible and only regain their size.
    m_splitTip.show();
}

// ---- state and mode ----

QString QPlaybar::SpeedText(float speed)
{
    // Everything between a third and 1 reads as a half, so 0.75 gives "1/2X" too. A third or less
    // falls through to "1/4X", and from 1 up the number itself is shown, such as "1X" or "1.5X".
    if (speed < 1.0f && speed > 0.33333334f)
        return "1/2X";
    if (speed < 0.5f)
        return "1/4X";
    return QString("%1X").arg(double(speed), 0, 'g', 6);
}

void QPlaybar::UpdateState(const PlayWndInfo &info)
{
    // Store lists pass each pane's state here several times on the way to its open.
    const ShownState state { info.soundOpen, info.recording, info.talking, info.paused, info.definitionMode,
        info.recordSource, info.speed };
    QPushButton *stream = m_pForm->Button("btnStream");
    // A disabled stream button forces a full pass even for an unchanged state, because the end of
    // this method is what enables it again.
    if (m_bStateShown && state == m_shownState && stream->isEnabled())
        return;
    m_shownState = state;
    m_bStateShown = true;
    auto images = [this](const char *name, bool on, const char *onBase, const char *offBase, const char *pressed,
                      const QString &onTip, const QString &offTip) {
        QPushButton *button = m_pForm->Button(name);
        // A base ending in a dash takes the long names: "audio-" gives "audio-normal.png" and
        // "audio-hover.png". Without one, "pause" gives "pause.png" and "pause-hover.png".
        const QString base = on ? onBase : offBase;
        // The play button's images carry no "-normal" suffix.
        const QString normal = base.endsWith('-') ? base + "normal.png" : base + ".png";
        const QString hoverBase = base.endsWith('-') ? base + "hover.png" : base + "-hover.png";
        SetButtonImages(button, normal, hoverBase, pressed);
        button->setToolTip(on ? onTip : offTip);
    };
    for (const char *name : { "btnAudio", "btnAudioRecord" })
        images(name, info.soundOpen, "audio-", "audio-no-", "audio-disable.png", tr("关闭声音"), tr("打开声音"));
    images("btnRecord", info.recording, "recording-", "record-", "record-disable.png", tr("停止录像"), tr("本地录像"));
    images("btnTalk", info.talking, "talking-", "talk-", "talk-disable.png", tr("停止对讲"), tr("开启对讲"));
    images("btnPlay", info.paused, "pause", "play", info.paused ? "pause-disable.png" : "play-disable.png", tr("播放"),
        tr("暂停"));

    // The text names the definition now playing and the tooltip the other one. With a mode other
    // than 0 or 1 both stay as they were.
    if (info.definitionMode == 0) {
        stream->setText(tr("高清"));
        stream->setToolTip(tr("切换标清"));
    } else if (info.definitionMode == 1) {
        stream->setText(tr("标清"));
        stream->setToolTip(tr("切换高清"));
    }
    stream->setEnabled(true);
    SetButtonImages(stream, "stream-normal.png", "stream-hover.png", "stream-disable.png", QString(), true);
    SetRecordSourceText(info.recordSource);
    m_pForm->labelSpeed->setText(SpeedText(info.speed));
}

void QPlaybar::SetMode(int mode)
{
    // Stored as passed in, so 101 is kept although it uses the column of 100, and a mode without a
    // column is kept although it changes no widget.
    m_nMode = mode;
    const int column
        = mode == 101 ? 2 : int(std::find(kModeColumns.begin(), kModeColumns.end(), mode) - kModeColumns.begin());
    if (column >= int(kModeColumns.size()))
        return;
    auto show = [this](const char *name, bool visible) {
        // Goes by object name, so it reaches groups and labels as well as buttons, and a name
        // without a widget is passed over.
        if (QWidget *widget = findChild<QWidget *>(name))
            widget->setVisible(visible);
    };
    // Only for the two buttons created as JWPushButton, so a P in the table belongs in no other
    // row.
    auto permitted = [this](const char *name) {
        // Shown only where the user's permission allows it.
        m_pForm->Permissioned(name)->show();
    };
    for (const ModeRow &row : kModeRows) {
        for (const char *name : row.names) {
            if (!name)
                continue;
            switch (row.marks[column]) {
            // A dot falls to the default and keeps what the mode before left, so for those widgets
            // the result depends on the order of modes.
            case 'S':
                show(name, true);
                break;
            case 'H':
                show(name, false);
                break;
            case 'P':
                permitted(name);
                break;
            default:
                break;
            }
        }
    }
    // Only modes 1, 2 and 3 differ by view. The changes below come after the table on purpose, as
    // they override what it has just set.
    if (mode != 1 && mode != 2 && mode != 3) {
        FitSpacing();
        return;
    }
    if (m_strViewName == "logisticTracing") {
        // The table shows this button in all three modes.
        show("btnRecordSrc", false);
        show("btnCirclePlayEdit", false);
    } else if (m_strViewName == "alarmLink") {
        // The alarm dialog's views play in one pane and have no tour: the split controls would
        // lay out panes that stay empty, the tour button would lead nowhere, and the dialog's
        // page has no room for them beside the playback buttons.
        for (const char *name : { "m_groupBoxSlip", "btnCustom", "btnCirclePlayEdit" })
            show(name, false);
    } else if (m_strViewName == "videoShop" && mode != 3) {
        // The paging buttons are shown by the table in mode 0 alone; this view keeps them in modes
        // 1 to 3 as well.
        show("btnCirclePlayEdit", false);
        for (const char *name : { "btnPrePage", "btnNextPage", "btnShowRecordWidget", "btnDownload", "btnRecordSrc" })
            show(name, true);
    } else if (m_strViewName == "videoShop") {
        for (const char *name : { "btnCirclePlayEdit", "widgetRecordBtn", "btnAudioRecord", "btnAudio", "btnPlayback" })
            show(name, false);
        // The table hides btnStream, btnTalk, btnSnap and btnRecord in mode 3, and this view
        // brings them back.
        for (const char *name : { "btnDownload", "btnRecordSrc", "btnStream", "btnTalk", "btnSnap", "btnRecord",
                 "btnPrePage", "btnNextPage", "btnShowRecordWidget" })
            show(name, true);
        permitted("btnOverTurn");
    }
    // Runs last, when the set of visible buttons is final.
    FitSpacing();
}

void QPlaybar::SetViewName(const QString &name)
{
    // Only stored: the buttons do not change until the next SetMode, so the name has to be set
    // before it.
    m_strViewName = name;
    // For the view "videoShop" the two ids are "videoShop_overTurn" and "videoShop_circlePlay".
    m_pForm->Permissioned("btnOverTurn")->setNotifyID(name + "_" + "overTurn");
    m_pForm->Permissioned("btnCirclePlayEdit")->setNotifyID(name + "_" + "circlePlay");
}

void QPlaybar::SetOverTurnEnabled(bool enabled) { m_pForm->Permissioned("btnOverTurn")->setEnabled(enabled); }

void QPlaybar::SetResolutionText(const QString &text) { m_pForm->Button("btnResolution")->setText(text); }

// The point is taken relative to btnResolution and not to the bar, so (0, 0) gives that button's
// upper left corner on the screen.
QPoint QPlaybar::MapToGlobal(const QPoint &p) const { return m_pForm->Button("btnResolution")->mapToGlobal(p); }

QPoint QPlaybar::GetDownloadButtonPos() const { return m_pForm->Button("btnDownload")->mapToGlobal(QPoint(0, 0)); }

void QPlaybar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // The white goes on first; done after the style's drawing it would cover the border.
    painter.fillRect(rect(), QColor(255, 255, 255, 255));
    QStyleOption option;
    option.initFrom(this);
    // A QWidget subclass with its own paintEvent has to ask the style for this, or the border from
    // the style sheet is not drawn.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
