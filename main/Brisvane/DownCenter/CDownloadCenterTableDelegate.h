#pragma once

#include "VogGUI/VogTableViewItemDelegateSvg.h"

// Paints the progress cells of the downloading list (cells marked with the kit's progress role):
// a grey track, the part done in blue (grey for a failed task) and the percentage beside it.
class CDownloadCenterTableDelegate : public VogGUI::VogTableViewItemDelegateSvg
{
    Q_OBJECT
public:
    // The task state (Qt::UserRole) of a failed task.
    static constexpr int kFailedState = 2;

    explicit CDownloadCenterTableDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The track of a cell and the width of its filled part at that percentage.
    static QRect TrackRect(const QRect &cell);
    static int FilledWidth(int trackWidth, int percent);
};
