#pragma once

#include <QWidget>

// Half-transparent black cover over the whole main window; clicks stop at it.
class QMaskWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QMaskWidget(QWidget *parent = nullptr);
    ~QMaskWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
