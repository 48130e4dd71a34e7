#pragma once

#include <QWidget>

class QPushButton;

// The play/pause button shown over the centre of a pane; a frameless translucent tool window.
class VideoPlayBtn : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPlayBtn(QWidget *parent);

    // The picture follows the stream: the play picture while paused, the pause picture else.
    void SetPaused(bool paused);
    bool IsToggled() const { return m_bToggled; }
    QPushButton *Button() const { return m_pButton; }

signals:
    void sgnPlayBtnClicked(bool toggled);

public slots:
    void OnBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_pButton = nullptr;
    bool m_bToggled = false;
};
