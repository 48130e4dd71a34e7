#pragma once

#include <QWidget>

namespace UICommonMdl {

// The rectangle a drag spans on a screen of the multi-document wall view: kind 0 the band that
// selects windows, kind 1 the outline of a window being drawn.
class VogTVWallDisplayFrame : public QWidget
{
    Q_OBJECT
public:
    enum Kind
    {
        Band = 0,
        Draw = 1
    };
    VogTVWallDisplayFrame(int kind, QWidget *parent);
    int Kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_kind = Band;
};

} // namespace UICommonMdl
