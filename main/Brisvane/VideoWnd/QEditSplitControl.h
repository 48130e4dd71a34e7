#pragma once

#include "WndSplitStore.h"

#include <QColor>
#include <QLine>
#include <QVector>
#include <QWidget>

// Draws a split layout as a grid and reshapes it with the mouse: a click on a border between two
// panes merges them (with whatever the smallest rectangle of whole panes around them needs), a
// click on a dashed line inside a merged pane cuts it in two, and a second click without moving
// swaps back. In thumbnail mode it is a read-only picture that reports a click.
class QEditSplitControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor editSplitControlThumbnailBg MEMBER m_thumbnailBgDefault)
    Q_PROPERTY(QColor editSplitControlThumbnailLine MEMBER m_thumbnailLineDefault)
    Q_PROPERTY(QColor editSplitControlBg MEMBER m_bg)
    Q_PROPERTY(QColor editSplitControlSolidSelect MEMBER m_solidSelect)
    Q_PROPERTY(QColor editSplitControlSolidNotSelect MEMBER m_solidNotSelect)
    Q_PROPERTY(QColor editSplitControlNotSolidSelect MEMBER m_notSolidSelect)
    Q_PROPERTY(QColor editSplitControlNotSolidNotSelect MEMBER m_notSolidNotSelect)

public:
    // One inner unit segment of the grid, in grid coordinates.
    struct Segment
    {
        bool vertical = false;
        bool solid = false; // a pane border; false inside a merged pane
        bool selected = false;
        QLine line;
    };

    explicit QEditSplitControl(QWidget *parent = nullptr);

    void SetSplitInfo(const WndSplitInfo &layout);
    // Writes the layout being edited; leaves out untouched when the editor holds no whole grid.
    void GetSplitInfo(WndSplitInfo *out) const;

    void AddRow();
    void RemoveRow();
    void AddColumn();
    void RemoveColumn();

    void SetThumbnailMode(bool thumbnail);
    void SetThumbnailBgColor(const QColor &color);
    void SetThumbnailLineColor(const QColor &color);

    bool IsThumbnailMode() const { return m_thumbnail; }
    QColor ThumbnailBgColor() const { return m_thumbnailBg; }
    QColor ThumbnailLineColor() const { return m_thumbnailLine; }
    const QVector<Segment> &Segments() const { return m_lines; }

signals:
    void sgnThumbnailClicked();
    void sgnSplitCountChanged(int count);

public slots:
    void sltFirstShowEvent();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A pane's rectangle of whole cells, as grid corners [x1, x2) x [y1, y2).
    struct Rect
    {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const Rect &o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
        bool operator!=(const Rect &o) const { return !(*this == o); }
    };

    void RebuildLines();
    void AfterGridEdit();
    int CellCount() const { return m_layout.row * m_layout.col; }
    Rect PaneOf(int cellIndex) const;
    int FindSegment(const QPoint &pos) const;
    int SegmentIndex(const QLine &line) const;
    QVector<int> PanesBeside(const QLine &line) const;
    void PrepareMerge(const QLine &line);
    void PrepareSplit(const Segment &segment);
    void ApplyMerge();
    void ApplySplit();
    // Makes the cells of the rectangle one pane headed by its top-left cell.
    void ApplyPane(const Rect &pane);
    void SetHighlightedSolid(bool solid);

    bool m_thumbnail = false;
    QColor m_thumbnailBg;
    QColor m_thumbnailLine;
    QColor m_thumbnailBgDefault { 132, 144, 167, 255 };
    QColor m_thumbnailLineDefault { 233, 233, 233, 255 };
    QColor m_bg { 56, 62, 74, 255 };
    QColor m_solidSelect { 250, 0, 0, 255 };
    QColor m_solidNotSelect { 164, 199, 70, 255 };
    QColor m_notSolidSelect { 0, 250, 0, 255 };
    QColor m_notSolidNotSelect { 88, 111, 27, 255 };
    // row, col and the cells being edited.
    WndSplitInfo m_layout;
    int m_rowLines[WndSplitInfo::kMaxSide + 1] = {};
    int m_colLines[WndSplitInfo::kMaxSide + 1] = {};
    QVector<Segment> m_lines;
    QVector<QLine> m_highlighted;
    // The cells before the last merge, split or swap.
    WndSplitInfo m_saved;
    bool m_mergePending = false;
    Rect m_merge;
    bool m_splitPending = false;
    bool m_splitVertical = false;
    Rect m_partA;
    Rect m_partB;
    bool m_firstShow = true;
};
