#pragma once

#include <QFrame>

class QPushButton;

// Shown on the live page instead of the plan bar while the configuration has no plan and no
// task; its link leads to the tour configuration page.
class NonePlanTipsDlg : public QFrame
{
    Q_OBJECT
public:
    explicit NonePlanTipsDlg(QWidget *parent = nullptr);

    QPushButton *EnterButton() const { return m_pEnterBtn; }

signals:
    void sgnEnterClicked();

private:
    QPushButton *m_pEnterBtn = nullptr;
};
