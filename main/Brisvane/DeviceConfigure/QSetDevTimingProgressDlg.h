#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The content of a device batch's progress dialog: a line of text over a bar with the count of
// devices done ("3/10").
class QSetDevTimingProgressDlg : public QWidget
{
    Q_OBJECT
public:
    explicit QSetDevTimingProgressDlg(QWidget *parent = nullptr);
    ~QSetDevTimingProgressDlg() override;

    void SetRange(int min, int max);
    void SetValue(int value);
    void SetText(const QString &text);

    QString Text() const;
    QString CountText() const;
    int Value() const;
    int Maximum() const;

public slots:
    void OnCloseDlg();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_pText = nullptr;
    QProgressBar *m_pBar = nullptr;
    QLabel *m_pCount = nullptr;
    int m_nMin = 0;
    int m_nMax = 0;
};
