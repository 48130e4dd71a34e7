#pragma once

#include <QWidget>

// The floating window over the left edge of the alarm linkage dialog's video area that holds the
// list of the alarm's channels or records; the dialog fills, places and sizes it.
class QStayTopWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QStayTopWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
