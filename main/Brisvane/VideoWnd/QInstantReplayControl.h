#pragma once

#include <QWidget>

#include <cstdint>

// The instant-replay bar along the bottom of a pane: seek, resume, pause and close of the
// pane's short replay. Its bar and thumb come with the instant-replay work.
class QInstantReplayControl : public QWidget
{
    Q_OBJECT
public:
    explicit QInstantReplayControl(QWidget *parent = nullptr);

    void SetWndID(int pane) { m_nWndID = pane; }
    int WndID() const { return m_nWndID; }

signals:
    void sgnSeekInstantReplay(int pane, uint64_t begin, uint64_t end);
    void sgnResumeInstantReplay(int pane);
    void sgnPauseInstantReplay(int pane);
    void sgnCloseInstantReplay(int pane);

private:
    int m_nWndID = -1;
};
