#pragma once

#include <QWidget>

// The floating window over the left edge of the alarm linkage dialog's video area that holds the
// list of the alarm's channels or records; the dialog fills, places and sizes it.
class QStayTopWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QStayTopWidget(QWidget *parent = nullptr);

    // Where windows are not blended, the window shows only what it draws (its tab, and its list
    // while that is shown), so that the video stays visible around them. To be called when the
    // list is shown or hidden; showing and resizing the window take care of themselves.
    void Reshape();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
