#pragma once

#include "PublicManager/TranslucentWindow.h"

#include <QWidget>

// Half-transparent black cover over the whole main window; clicks stop at it. Where the display
// does not blend windows it draws the window beneath it, dimmed, itself.
class QMaskWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QMaskWidget(QWidget *parent = nullptr);
    ~QMaskWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TranslucentWindow::Backdrop m_backdrop;
};
