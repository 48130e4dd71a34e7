#pragma once

#include <QWidget>

class QHBoxLayout;

namespace UICommonMdl {

class VogWindowTitleLabel;

// The title bar of a window of the multi-document wall view: its title, then the buttons the
// window puts into the layout.
class VogTVWallDisplayTitleItem : public QWidget
{
    Q_OBJECT
public:
    explicit VogTVWallDisplayTitleItem(QWidget *parent);

    QHBoxLayout *Layout() const { return m_layout; }
    VogWindowTitleLabel *TitleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;

private:
    QHBoxLayout *m_layout = nullptr;
    VogWindowTitleLabel *m_title = nullptr;
};

} // namespace UICommonMdl
