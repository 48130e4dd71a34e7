#pragma once

#include <QDialog>

class QLabel;
class QMovie;
class QTimer;

// The kit's modal waiting dialog: a small frameless window in the shape of the animated loading
// picture ("./Skin/<Skin/Path>/TV-Matrix/loading.gif"), shown over its parent while a long
// operation runs. The owner ends the wait with StopWaiting(true); a time-out, Escape (when
// enabled) or StopWaiting(false) end it too and report sgnUnNormalExit. Every key press stops at
// the dialog. Without the picture it shows a drawn spinner of a fixed size instead, so that a
// wait never blocks its parent invisibly.
class WaitingWidget : public QDialog
{
    Q_OBJECT
public:
    explicit WaitingWidget(QWidget *parent = nullptr);
    ~WaitingWidget() override;

    // Seconds for the next StartWaiting; -1 (or any negative value) waits without a time-out,
    // 0 ends the wait as soon as the event loop runs.
    void SetTimeout(int seconds);
    int GetTimeout() const { return m_nTimeout; }
    void SetEscEnabled(bool enabled) { m_bEscEnabled = enabled; }
    bool IsEscEnabled() const { return m_bEscEnabled; }

    // Shows the dialog modal and starts the animation and the time-out; returns at once. Called
    // while waiting, it starts the time-out again.
    void StartWaiting();
    // Ends the wait; the dialog stays for the next one. With false it also emits sgnUnNormalExit,
    // whether or not it was showing.
    void StopWaiting(bool normal);

    // The loading picture of the deployment settings' skin, relative to the working directory.
    static QString LoadingPicturePath();
    // True when the loading picture could not be read and the drawn spinner stands in for it.
    bool IsShowingSpinner() const { return m_bSpinner; }

signals:
    void sgnUnNormalExit();

public slots:
    void OnTimeOutToStopWaiting();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_pLabel;
    QMovie *m_pMovie;
    QTimer *m_pTimer;
    int m_nTimeout = -1;
    bool m_bEscEnabled = false;
    bool m_bSpinner = false;
    QTimer *m_pSpinTimer = nullptr;
    int m_nSpinStep = 0;
};
