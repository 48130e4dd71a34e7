/*
 * Builds a tile from a miniature split control and a count label, and turns clicks on either the
 * miniature or the tile itself into one signal, sgnClicked. SetSelected is the single place where
 * the selection state changes: it pushes colours into the children, while the tile's own
 * background is chosen at paint time.
 */
#include "QThumbSplitButton.h"

#include "QEditSplitControl.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QLabel>
#include <QPainter>

QThumbSplitButton::QThumbSplitButton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QThumbSplitButton"));
    // Read looks the sheet up by object name, so the name has to be set first.
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    m_thumbnail = new QEditSplitControl(this);
    m_thumbnail->SetThumbnailMode(true);
    connect(m_thumbnail, &QEditSplitControl::sgnThumbnailClicked, this, &QThumbSplitButton::sgnClicked);
    m_countLabel = new QLabel(this);
    m_countLabel->setAlignment(Qt::AlignCenter);
    PlaceChildren();
}

QThumbSplitButton::~QThumbSplitButton()
{
    // The thumbnail goes with the button; no click of it may reach a half-destroyed button.
    m_thumbnail->disconnect(this);
}

void QThumbSplitButton::SetSplitInfo(const WndSplitInfo &layout) { m_thumbnail->SetSplitInfo(layout); }

void QThumbSplitButton::SetCount(int count) { m_countLabel->setText(QString::number(count)); }

void QThumbSplitButton::SetSelected(bool selected)
{
    m_selected = selected;
    // The miniature gets its colours only here. A colour property changed later reaches it with
    // the next SetSelected call.
    m_thumbnail->SetThumbnailBgColor(selected ? m_thumbSplitSelectBg : m_thumbSplitNormalBg);
    m_thumbnail->SetThumbnailLineColor(selected ? m_thumbSplitSelectLine : m_thumbSplitNormalLine);
    m_countLabel->setStyleSheet(selected ? QStringLiteral("color: #2b58f9;") : QStringLiteral("color: #000000;"));
    update();
}

void QThumbSplitButton::mouseReleaseEvent(QMouseEvent *event)
{
    emit sgnClicked();
    QWidget::mouseReleaseEvent(event);
}

void QThumbSplitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_selected ? m_thumbSplitButtonSelectBg : m_thumbSplitButtonNormalBg;
    // Pen and brush share the colour so that no outline in another colour frames the tile.
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawRect(rect());
}

void QThumbSplitButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void QThumbSplitButton::PlaceChildren()
{
    // The same places whatever the tile's size.
    m_thumbnail->setGeometry(10, 5, 24, 18);
    // The label ends at x = 58 and the miniature at y = 23, so a smaller tile cuts them off.
    m_countLabel->setGeometry(40, 5, 18, 16);
}
