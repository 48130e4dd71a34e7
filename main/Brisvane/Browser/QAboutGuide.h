#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The first-run hint beside the title bar's help button: it tells the user where the help centre
// is and reports the answer. Mode 0 offers "continue" and "skip" (the first page's guide goes on
// in the page); mode 1 offers "I know" alone.
class QAboutGuide : public QWidget
{
    Q_OBJECT
public:
    explicit QAboutGuide(QWidget *parent = nullptr);
    ~QAboutGuide() override;

    void SetMode(int mode);
    int GetMode() const { return m_nMode; }

    // The guide's title for a program name: each delivery names its own help centre.
    static QString TitleForProgram(const QString &program);

    QLabel *TitleLabel() const { return m_pTitle; }
    QLabel *TextLabel() const { return m_pText; }
    QPushButton *SkipButton() const { return m_pSkipBtn; }
    QPushButton *ContinueButton() const { return m_pContinueBtn; }

signals:
    void sgnAboutGuideSkip();
    void sgnAboutGuideContinue();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kGuideWidth = 306;
    static constexpr int kGuideHeight = 298;
    static constexpr int kTextPanelHeight = 111;

    void BuildForm();
    void FitTextPanel();

    int m_nMode = 0;
    QLabel *m_pTitle = nullptr;
    QLabel *m_pText = nullptr;
    QPushButton *m_pSkipBtn = nullptr;
    QPushButton *m_pContinueBtn = nullptr;
};
