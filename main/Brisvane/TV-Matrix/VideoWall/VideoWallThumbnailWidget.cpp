/*
 * Builds a scrollable strip with the add button first and the wall cards after it, and keeps the
 * cards in m_thumbnails in the order they were added. Most lookups go through three helpers: Find
 * by wall, FirstSelected by selection and ThumbnailAt by position. A card's selection signal is
 * relayed to the page and also handled by OnSeleceVideoWall, which deselects the other cards and
 * hides the strip's parent. SetLogic has to come before AddThumbnail, because a card receives the
 * module pointers only when it is created.
 */
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"

#include "CommonModule/LocalConfig.h"
#include "TV-Matrix/VideoWall/TVThumbNail.h"

#include "VogGUI/VogGlobal.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

VideoWallThumbnailWidget::VideoWallThumbnailWidget(QWidget *parent)
    : QWidget(parent)
{
    // Set before LoadStyle runs, because the style sheet's file name is built from the object
    // name.
    setObjectName(QStringLiteral("VideoWallThumbnailWidget"));
    SetupUi();
    LoadStyle();
    connect(m_btnAddVideoWall, &QPushButton::clicked, this, &VideoWallThumbnailWidget::SignalBtnAddVideoWallClicked);
}

VideoWallThumbnailWidget::~VideoWallThumbnailWidget() = default;

void VideoWallThumbnailWidget::SetupUi()
{
    resize(790, 169);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollAreaVideoWallConfig"));
    QSizePolicy policy = m_scrollArea->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_scrollArea->setSizePolicy(policy);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content widen to the viewport, which gives the trailing spacer room to stretch;
    // once the cards need more width, the strip scrolls.
    m_scrollArea->setWidgetResizable(true);

    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("wgtVideoConfigBtns"));
    // The row's top margin of 10 plus the button's 125 makes exactly 135.
    m_content->setFixedHeight(135);
    auto *inner = new QVBoxLayout(m_content);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    m_row = new QHBoxLayout;
    m_row->setObjectName(QStringLiteral("layoutTVWallThumbnail"));
    m_row->setSpacing(18);
    m_row->setContentsMargins(10, 10, 10, 0);
    m_btnAddVideoWall = new QPushButton(m_content);
    m_btnAddVideoWall->setObjectName(QStringLiteral("btnAddVideoWall"));
    m_btnAddVideoWall->setFixedSize(190, 125);
    m_btnAddVideoWall->setFocusPolicy(Qt::NoFocus);
    m_btnAddVideoWall->setText(QString());
    // The path is relative, so the picture is found only when the working directory holds the Skin
    // folder.
    const QString icon
        = QStringLiteral("./Skin/%1/TV-Matrix/VideoWallAdd.png").arg(LocalConfig::Instance()->GetSkinPath());
    const QPixmap picture(icon);
    // Without the picture the button stays blank but keeps its size and still works.
    if (!picture.isNull()) {
        m_btnAddVideoWall->setIcon(QIcon(picture));
        m_btnAddVideoWall->setIconSize(picture.size());
    }
    m_row->addWidget(m_btnAddVideoWall);
    // Takes up the spare width so that the button and the cards stay at the left. AddThumbnail
    // uses it as the mark for where a new card goes, so it must stay last in the row.
    m_trailingSpacer = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_row->addItem(m_trailingSpacer);
    inner->addLayout(m_row);

    m_scrollArea->setWidget(m_content);
    outer->addWidget(m_scrollArea);
}

void VideoWallThumbnailWidget::LoadStyle()
{
    // The kit's current skin, not the client's skin setting: the strip follows the kit's look.
    QFile file(QDir::currentPath() + QStringLiteral("/Skin/") + VogGUI::GetSkinVersion() + QStringLiteral("/")
        + objectName() + QStringLiteral(".qss"));
    // A missing sheet is not an error; the strip simply gets no style of its own.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    // The sheet ends at the first zero byte, if there is one; whatever follows it is not passed to
    // Qt.
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    setStyleSheet(QString::fromLatin1(text));
}

// Only stores the pointers for cards added later; cards already in the strip keep what they were
// given.
void VideoWallThumbnailWidget::SetLogic(
    KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
}

// Does not look for an existing card, so adding the same wall twice gives two cards. Callers can
// ask HasThumbnail first.
void VideoWallThumbnailWidget::AddThumbnail(std::int64_t deviceId, int wallId, bool enabled)
{
    auto *card = new TVThumbNail(m_content);
    // The modules are handed over before InitWall, so the card has them by the time it is told its
    // wall.
    card->SetLogic(m_pWallLogic, m_pOrgLogic);
    card->InitWall(deviceId, wallId, enabled);
    // Inserting at the spacer's index pushes the spacer right: the first card lands at 1, just
    // after the button, the second at 2, so the row matches the order of m_thumbnails.
    m_row->insertWidget(m_row->indexOf(m_trailingSpacer), card);
    card->show();
    // Qt calls receivers in the order of connection, so the page hears of the choice before the
    // other cards are deselected. A directly connected listener should therefore use the ids in
    // the signal instead of asking for the selected wall.
    connect(card, &TVThumbNail::SignalTVWallShow, this, &VideoWallThumbnailWidget::SignalTVWallShow);
    connect(card, &TVThumbNail::SignalTVWallShow, this, &VideoWallThumbnailWidget::OnSeleceVideoWall);
    m_thumbnails.append(card);
}

// Removes the first matching card and does nothing for an unknown wall. The card is deleted at
// once, so this must not be called from a signal of that same card.
void VideoWallThumbnailWidget::RemoveThumbnail(std::int64_t deviceId, int wallId)
{
    TVThumbNail *card = Find(deviceId, wallId);
    if (!card)
        return;
    disconnect(card, &TVThumbNail::SignalTVWallShow, this, &VideoWallThumbnailWidget::SignalTVWallShow);
    disconnect(card, &TVThumbNail::SignalTVWallShow, this, &VideoWallThumbnailWidget::OnSeleceVideoWall);
    m_row->removeWidget(card);
    // Taken out of the list before the deletion, so that no later lookup meets a dangling pointer.
    m_thumbnails.removeOne(card);
    delete card;
}

// Each card is given the ids together with the flag; they are not matched here as in SetWallName.
void VideoWallThumbnailWidget::SetThumbnailEnable(std::int64_t deviceId, int wallId, bool enabled)
{
    for (TVThumbNail *card : qAsConst(m_thumbnails))
        card->SetWallEnable(deviceId, wallId, enabled);
}

bool VideoWallThumbnailWidget::HasThumbnail(std::int64_t deviceId, int wallId) const
{
    return Find(deviceId, wallId) != nullptr;
}

void VideoWallThumbnailWidget::GetSelectedWall(std::int64_t &deviceId, int &wallId) const
{
    if (TVThumbNail *card = FirstSelected()) {
        deviceId = card->GetDeviceId();
        wallId = card->GetWallId();
    }
}

// On false the outputs keep the values the caller put in them.
bool VideoWallThumbnailWidget::GetSelectedWallInfo(std::int64_t &deviceId, int &wallId, QString &name) const
{
    TVThumbNail *card = FirstSelected();
    if (!card)
        return false;
    deviceId = card->GetDeviceId();
    wallId = card->GetWallId();
    name = card->GetWallName();
    return true;
}

// Reports the first enabled card in strip order, whether or not it is selected.
bool VideoWallThumbnailWidget::GetEnabledWall(std::int64_t &deviceId, int &wallId, QString &name) const
{
    for (TVThumbNail *card : m_thumbnails) {
        if (card->IsWallEnabled()) {
            deviceId = card->GetDeviceId();
            wallId = card->GetWallId();
            name = card->GetWallName();
            return true;
        }
    }
    return false;
}

bool VideoWallThumbnailWidget::IsWallSelected(std::int64_t deviceId, int wallId) const
{
    TVThumbNail *card = Find(deviceId, wallId);
    return card && card->IsSelected();
}

bool VideoWallThumbnailWidget::IsSelectedWallEnabled() const
{
    TVThumbNail *card = FirstSelected();
    return card && card->IsWallEnabled();
}

// Sets every card one way or the other, so a wall without a card leaves nothing selected.
void VideoWallThumbnailWidget::SelectWall(std::int64_t deviceId, int wallId)
{
    for (TVThumbNail *card : qAsConst(m_thumbnails))
        card->SetSelected(card->GetDeviceId() == deviceId && card->GetWallId() == wallId);
}

// Clears a single card, relying on the selection methods to keep the others deselected.
void VideoWallThumbnailWidget::ClearSelection()
{
    if (TVThumbNail *card = FirstSelected())
        card->SetSelected(false);
}

void VideoWallThumbnailWidget::GetDeviceWallIds(std::int64_t deviceId, QList<int> &wallIds) const
{
    for (TVThumbNail *card : m_thumbnails) {
        if (card->GetDeviceId() == deviceId)
            wallIds.append(card->GetWallId());
    }
}

// Goes on after a match, so if a wall has two cards both are renamed, whereas Find stops at the
// first.
void VideoWallThumbnailWidget::SetWallName(std::int64_t deviceId, int wallId, const QString &name)
{
    for (TVThumbNail *card : qAsConst(m_thumbnails)) {
        if (card->GetDeviceId() == deviceId && card->GetWallId() == wallId)
            card->SetWallName(name);
    }
}

void VideoWallThumbnailWidget::UpdateThumbnail(std::int64_t deviceId, int wallId)
{
    for (TVThumbNail *card : qAsConst(m_thumbnails)) {
        if (card->GetDeviceId() == deviceId && card->GetWallId() == wallId)
            card->UpdateScreenSplit();
    }
}

// Positions follow m_thumbnails and shift on removal: with three cards, removing the one at 0
// moves the card at 1 to 0. An index should not be kept across RemoveThumbnail.
bool VideoWallThumbnailWidget::GetWallAt(int index, std::int64_t &deviceId, int &wallId) const
{
    TVThumbNail *card = ThumbnailAt(index);
    if (!card)
        return false;
    deviceId = card->GetDeviceId();
    wallId = card->GetWallId();
    return true;
}

bool VideoWallThumbnailWidget::IsSelectedAt(int index) const
{
    TVThumbNail *card = ThumbnailAt(index);
    return card && card->IsSelected();
}

bool VideoWallThumbnailWidget::IsEnabledAt(int index) const
{
    TVThumbNail *card = ThumbnailAt(index);
    return card && card->IsWallEnabled();
}

// An index out of range leaves the selection as it was, unlike SelectWall with an unknown wall.
void VideoWallThumbnailWidget::SelectAt(int index)
{
    if (!ThumbnailAt(index))
        return;
    for (int i = 0; i < m_thumbnails.size(); ++i)
        m_thumbnails.at(i)->SetSelected(i == index);
}

QString VideoWallThumbnailWidget::WallNameAt(int index) const
{
    TVThumbNail *card = ThumbnailAt(index);
    return card ? card->GetWallName() : QString();
}

int VideoWallThumbnailWidget::Count() const { return m_thumbnails.size(); }

// The bounds check for all the lookups by position; a negative index gives null too.
TVThumbNail *VideoWallThumbnailWidget::ThumbnailAt(int index) const
{
    return index >= 0 && index < m_thumbnails.size() ? m_thumbnails.at(index) : nullptr;
}

// Deselects every card but the chosen wall's, which is left as it is: this slot never marks it
// selected.
void VideoWallThumbnailWidget::OnSeleceVideoWall(int64_t iDevID, int iLayoutID, QString strVideoWallName)
{
    Q_UNUSED(strVideoWallName)
    for (TVThumbNail *card : qAsConst(m_thumbnails)) {
        if (card->GetDeviceId() != iDevID || card->GetWallId() != iLayoutID)
            card->SetSelected(false);
    }
    // The strip usually sits in a drop-down of the page: a choice closes it.
    if (QWidget *holder = parentWidget())
        holder->hide();
}

TVThumbNail *VideoWallThumbnailWidget::Find(std::int64_t deviceId, int wallId) const
{
    for (TVThumbNail *card : m_thumbnails) {
        if (card->GetDeviceId() == deviceId && card->GetWallId() == wallId)
            return card;
    }
    return nullptr;
}

// Searches in strip order, so if several cards are selected for a moment the earliest one is
// returned.
TVThumbNail *VideoWallThumbnailWidget::FirstSelected() const
{
    for (TVThumbNail *card : m_thumbnails) {
        if (card->IsSelected())
            return card;
    }
    return nullptr;
}
