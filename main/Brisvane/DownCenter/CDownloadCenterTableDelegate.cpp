/*
 * Draws a progress bar and percentage over the normally painted cell when the model supplies the
 * progress role. Percentage and task state come from the index at each paint, so the delegate
 * keeps no state of its own.
 */
#include "DownCenter/CDownloadCenterTableDelegate.h"

#include "VogGUI/struTreeViewData.h"

#include <QPainter>

namespace {
const QColor kTrack(226, 229, 232, 255);
const QColor kDone(96, 175, 249, 255);
const QColor kFailed(191, 194, 197, 255);
const QColor kText(46, 44, 44, 255);
} // namespace

CDownloadCenterTableDelegate::CDownloadCenterTableDelegate(QObject *parent)
    : VogGUI::VogTableViewItemDelegateSvg(parent)
{
}

// Leaves room at the right for the percentage: a cell 200 wide at x 0 gets a track 154 wide from x
// 8, ending before the text at x 167.
QRect CDownloadCenterTableDelegate::TrackRect(const QRect &cell)
{
    QRect track(cell.x() + 8, cell.y() + cell.height() / 2 - 4, cell.width() - 4, 8);
    track.setWidth(track.width() - 42);
    return track;
}

int CDownloadCenterTableDelegate::FilledWidth(int trackWidth, int percent)
{
    // The fraction is cut off, so 154 at 1% gives 1.54 and fills 1 pixel; 60 at 1% gives 0.6 and
    // is raised to 1.
    float width = float(trackWidth * 1.0 * percent / 100);
    // Any start shows: a sliver under one pixel is drawn as one.
    if (width > 0.5f && width < 1.0f)
        width = 1.0f;
    return int(width);
}

void CDownloadCenterTableDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    VogGUI::VogTableViewItemDelegateSvg::paint(painter, option, index);
    // Tests only that the role has a value, so even 0 or false marks a progress cell.
    if (!index.data(VogGUI::struTreeViewData::ProgressBarRole).isValid())
        return;
    const int percent = index.data(VogGUI::struTreeViewData::ProgressValueRole).toInt();
    const int state = index.data(Qt::UserRole).toInt();

    painter->save();
    const QRect track = TrackRect(option.rect);
    painter->setPen(kTrack);
    painter->setBrush(QBrush(kTrack, Qt::SolidPattern));
    painter->drawRect(track);

    QRect filled = track;
    filled.setWidth(FilledWidth(track.width(), percent));
    painter->setBrush(QBrush(state == kFailedState ? kFailed : kDone, Qt::SolidPattern));
    // Skipped at zero width, where the pen would still draw an outline.
    if (filled.width() > 0)
        painter->drawRect(filled);

    const QRect text(option.rect.right() - 32, option.rect.y(), 30, option.rect.height());
    painter->setPen(kText);
    painter->setBrush(QBrush(kText, Qt::SolidPattern));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::number(percent) + QStringLiteral("%"));
    painter->restore();
}
