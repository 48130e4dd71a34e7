#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// The animated busy indicator shown while the main window's first page loads.
class WaitLoadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WaitLoadWidget(QWidget *parent = nullptr);
    ~WaitLoadWidget() override;

    // Starts the animation and shows the indicator.
    void Start();
    // Stops the animation and hides the indicator.
    void Stop();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_pWaitLab = nullptr;
    QMovie *m_pMovie = nullptr;
};
