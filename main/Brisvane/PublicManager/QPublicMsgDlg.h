#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

// The announcement the platform pushes: a large heading, the title and scrollable rich text,
// closed with "I know" or the close button. The owner creates it once and reuses it.
class QPublicMsgDlg : public QWidget
{
    Q_OBJECT

public:
    // Extra distance between the lines of the announcement text, in pixels.
    static constexpr int kLineDistance = 10;
    static const char kScrollBarStyleSheet[];

    explicit QPublicMsgDlg(QWidget *parent = nullptr);
    ~QPublicMsgDlg() override;

    // Call once after construction.
    void InitUI();
    void SetTitle(const QString &title);
    void SetContent(const QString &content);

    // The heading's shadow follows the program's brand colour.
    static QColor ShadowColorFor(const QString &program);

signals:
    // Either button was clicked; the dialog has hidden itself.
    void sgnPublicMsgDlgClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildForm();

    QWidget *m_pBgWidget = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    QLabel *m_pMsgTitleLab = nullptr;
    QLabel *m_pTitleLab = nullptr;
    QTextBrowser *m_pContentBrowser = nullptr;
    QPushButton *m_pFinishBtn = nullptr;
};
