#pragma once

#include "VogGUI/VogDialog.h"

class QLabel;
class QPropertyAnimation;
class QTimer;

// The toast that rises at the bottom right of the screen, stays a while, fades out and deletes
// itself. Create one per notice; the caller shows it after ShowAnimation.
class NotificationDialog : public VogGUI::VogDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 130;
    static constexpr int kSlideMs = 1000;
    // From the start of the slide to the start of the fade.
    static constexpr int kShowMs = 10000;
    static constexpr int kFadeMs = 1000;

    explicit NotificationDialog(QWidget *parent = nullptr);
    ~NotificationDialog() override;

    void SetText(const QString &title, const QString &text);
    // Starts the slide and the stay; show the dialog afterwards.
    void ShowAnimation();

    // Where the slide starts (just below the work area) and ends (resting on its bottom edge).
    QPoint StartPosition() const;
    QPoint EndPosition() const;

public slots:
    void OnCloseDialog();

private:
    QLabel *m_pTitleLab = nullptr;
    QLabel *m_pTextLab = nullptr;
    QPropertyAnimation *m_pSlideAnimation = nullptr;
    QPropertyAnimation *m_pFadeAnimation = nullptr;
    QTimer *m_pCloseTimer = nullptr;
    int m_nStartX = 0;
    int m_nStartY = 0;
    int m_nEndX = 0;
    int m_nEndY = 0;
};
