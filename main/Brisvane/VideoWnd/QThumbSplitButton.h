/*
 * Declares a tile whose look depends on one selected flag and six colours, each a Qt property so
 * that a style sheet can set it. The two button backgrounds paint the tile, and the four others go
 * to the miniature when the selection is set. The tile doesn't change its own selection on a
 * click: it emits a signal and leaves SetSelected to its user.
 */
#pragma once

#include "WndSplitStore.h"

#include <QColor>
#include <QWidget>

class QEditSplitControl;
class QLabel;

// A clickable tile showing a split layout in miniature with its pane count beside it.
class QThumbSplitButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor thumbSplitButtonNormalBg READ GetThumbSplitButtonNormalBg WRITE SetThumbSplitButtonNormalBg)
    Q_PROPERTY(QColor thumbSplitButtonSelectBg READ GetThumbSplitButtonSelectBg WRITE SetThumbSplitButtonSelectBg)
    Q_PROPERTY(QColor thumbSplitNormalBg READ GetThumbSplitNormalBg WRITE SetThumbSplitNormalBg)
    Q_PROPERTY(QColor thumbSplitSelectBg READ GetThumbSplitSelectBg WRITE SetThumbSplitSelectBg)
    Q_PROPERTY(QColor thumbSplitNormalLine READ GetThumbSplitNormalLine WRITE SetThumbSplitNormalLine)
    Q_PROPERTY(QColor thumbSplitSelectLine READ GetThumbSplitSelectLine WRITE SetThumbSplitSelectLine)

public:
    explicit QThumbSplitButton(QWidget *parent = nullptr);
    ~QThumbSplitButton() override;

    void SetSplitInfo(const WndSplitInfo &layout);
    void SetCount(int count);
    void SetSelected(bool selected);
    // Reports the last value given to SetSelected, not whether the tile was clicked.
    bool IsSelected() const { return m_selected; }

    QEditSplitControl *Thumbnail() const { return m_thumbnail; }
    QLabel *CountLabel() const { return m_countLabel; }

    QColor GetThumbSplitButtonNormalBg() const { return m_thumbSplitButtonNormalBg; }
    // The setters store the colour without an update() call, so a new background shows at the next
    // repaint.
    void SetThumbSplitButtonNormalBg(const QColor &color) { m_thumbSplitButtonNormalBg = color; }
    QColor GetThumbSplitButtonSelectBg() const { return m_thumbSplitButtonSelectBg; }
    void SetThumbSplitButtonSelectBg(const QColor &color) { m_thumbSplitButtonSelectBg = color; }
    QColor GetThumbSplitNormalBg() const { return m_thumbSplitNormalBg; }
    void SetThumbSplitNormalBg(const QColor &color) { m_thumbSplitNormalBg = color; }
    QColor GetThumbSplitSelectBg() const { return m_thumbSplitSelectBg; }
    void SetThumbSplitSelectBg(const QColor &color) { m_thumbSplitSelectBg = color; }
    QColor GetThumbSplitNormalLine() const { return m_thumbSplitNormalLine; }
    void SetThumbSplitNormalLine(const QColor &color) { m_thumbSplitNormalLine = color; }
    QColor GetThumbSplitSelectLine() const { return m_thumbSplitSelectLine; }
    void SetThumbSplitSelectLine(const QColor &color) { m_thumbSplitSelectLine = color; }

signals:
    // Carries no argument, so a receiver serving several tiles must tell them apart by sender or
    // by a captured value.
    void sgnClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceChildren();

    // Both children are created in the constructor with the tile as parent, so Qt deletes them
    // with it and the pointers stay valid for the tile's life.
    QEditSplitControl *m_thumbnail = nullptr;
    QLabel *m_countLabel = nullptr;
    // These defaults hold until a setter or a qproperty- rule in the style sheet replaces them.
    QColor m_thumbSplitButtonNormalBg { 219, 222, 226, 255 };
    QColor m_thumbSplitButtonSelectBg { 226, 20, 6, 255 };
    QColor m_thumbSplitNormalBg { 123, 136, 160, 255 };
    QColor m_thumbSplitSelectBg { 222, 226, 229, 255 };
    QColor m_thumbSplitNormalLine { 222, 226, 229, 255 };
    QColor m_thumbSplitSelectLine { 34, 121, 195, 255 };
    bool m_selected = false;
};
