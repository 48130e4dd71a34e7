/*
 * Builds a row of five buttons from one table and reports each click as the number given there.
 * All clicks enter one slot, which finds the button by its object name; the setters look buttons
 * up the same way, so the names tie layout, images, clicks and state together. The bar carries out
 * no command itself: it sends numbers out and takes sound state, enabled state and a text in
 * through its slots.
 */
#include "UICommonModule/RemoteDoorPreview/QRemoteDoorPlayBar.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/PlayWndInfo.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyleOption>

namespace {

// The name becomes the button's object name and the width is in pixels. The id is independent of
// the entry's place, so reordering the table moves buttons without changing what they report.
struct DoorButton
{
    const char *name;
    int width;
    int id;
};
// Left to right on the bar, with the number each click reports.
constexpr DoorButton kButtons[] = {
    { "btnSnap", 20, 3 },
    { "btnTalk", 20, 1 },
    { "btnStream", 32, 2 },
    { "btnResolution", 32, 4 },
    { "btnAudio", 20, 0 },
};

} // namespace

QRemoteDoorPlayBar::QRemoteDoorPlayBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("QRemoteDoorPlayBar");
    resize(1288, 53);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    // The expanding spacer takes the spare width and so keeps the button group at the right end.
    layout->addItem(new QSpacerItem(1057, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *group = new QWidget(this);
    group->setObjectName("widgetVideoBtn");
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->setSpacing(17);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    for (const DoorButton &entry : kButtons) {
        auto *button = new QPushButton(group);
        button->setObjectName(entry.name);
        button->setFixedSize(entry.width, 20);
        groupLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &QRemoteDoorPlayBar::OnButtonClicked);
    }
    layout->addWidget(group);

    // From here on the buttons must exist under their names, since the pointer from Button is used
    // without a test.
    SetImages(Button("btnSnap"), "snap1.png", "snap1-h.png", "snap1.png", "snap1-d.png", true);
    Button("btnSnap")->setToolTip(tr("截图"));
    SetImages(Button("btnStream"), "stream-normal.png", "stream-hover.png", "stream-disable.png", QString(), true);
    Button("btnStream")->setText(tr("标清"));
    Button("btnStream")->setToolTip(tr("切换高清"));
    SetImages(Button("btnResolution"), "stream-normal.png", "stream-hover.png", "stream-disable.png",
        "stream-disable.png", true);
    Button("btnResolution")->setText(tr("满屏"));
    Button("btnResolution")->setToolTip(tr("改变分辨率"));
    SetImages(Button("btnTalk"), "talk-normal.png", "talk-hover.png", "talk-disable.png", "talk-disable.png", false);
    Button("btnTalk")->setToolTip(tr("开启对讲"));
    SetAudioState(PlayWndInfo());
}

QPushButton *QRemoteDoorPlayBar::Button(const char *name) const { return findChild<QPushButton *>(name); }

void QRemoteDoorPlayBar::SetImages(QPushButton *button, const QString &normal, const QString &hover,
    const QString &pressed, const QString &disabled, bool whiteText)
{
    button->setStyleSheet(SkinStyleSheet::ButtonImages(
        QStringLiteral("QPushButton"), normal, hover, pressed, disabled, whiteText));
}

void QRemoteDoorPlayBar::OnButtonClicked()
{
    for (const DoorButton &entry : kButtons) {
        // Called directly, the slot has no sender and reports nothing; without the null test, a
        // button that was not found would match it.
        if (sender() && Button(entry.name) == sender()) {
            emit sgnButtonClicked(entry.id);
            return;
        }
    }
}

// The icon shows the present state, while the tool tip names what a click would do: with sound on,
// audio-normal.png appears with the tip for turning sound off.
void QRemoteDoorPlayBar::SetAudioState(const PlayWndInfo &info)
{
    const QString base = info.soundOpen ? "audio-" : "audio-no-";
    SetImages(
        Button("btnAudio"), base + "normal.png", base + "hover.png", "audio-disable.png", "audio-disable.png", false);
    Button("btnAudio")->setToolTip(info.soundOpen ? tr("关闭声音") : tr("打开声音"));
}

void QRemoteDoorPlayBar::SetButtonsEnabled(int state)
{
    // Other values leave the buttons as they are.
    if (state != 0 && state != 1)
        return;
    // The ratio button stays usable: the picture's shape can be chosen before it plays.
    for (const char *name : { "btnAudio", "btnTalk", "btnStream", "btnSnap" })
        Button(name)->setEnabled(state == 1);
}

void QRemoteDoorPlayBar::SetStreamText(const QString &text) { Button("btnResolution")->setText(text); }

QPoint QRemoteDoorPlayBar::MapToGlobal(const QPoint &p) const { return Button("btnResolution")->mapToGlobal(p); }

void QRemoteDoorPlayBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255, 255));
    // A QWidget subclass with its own paintEvent gets its style sheet background only by drawing
    // PE_Widget, here on top of the white fill.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
