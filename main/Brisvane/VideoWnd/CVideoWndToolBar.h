#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The hover tool bar over a pane: a close button (or a back button in the remote-door view),
// the instant-replay check box, a text label, and for alarm record panes (kind 13) download
// and record buttons. A frameless translucent tool window placed by its pane.
class CVideoWndToolBar : public QWidget
{
    Q_OBJECT
public:
    CVideoWndToolBar(QWidget *parent, int kind);

    virtual int SetText(const QString &text);

    void AddBackButton();
    void SetInstantReplayVisible(bool visible);
    void UncheckInstantReplay();
    int Kind() const { return m_nKind; }

    QPushButton *CloseButton() const { return m_pCloseBtn; }
    QPushButton *DownloadButton() const { return m_pDownloadBtn; }
    QPushButton *RecordButton() const { return m_pRecordBtn; }
    QPushButton *BackButton() const { return m_pBackBtn; }
    QCheckBox *InstantReplayCheck() const { return m_pChkInstantPlayback; }
    QLabel *TextLabel() const { return m_pTextLabel; }

signals:
    void sgnBtnClicked(int nBtnIndex);
    void sgnPlayBackInstanceStateChange(int state);

public slots:
    void OnBtnClicked();
    void OnBtnPlayBackInstance(int state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPushButton *MakeButton(const QString &toolTip, const QString &picture);
    void LayoutButtons();

    int m_nKind = 0;
    QCheckBox *m_pChkInstantPlayback = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    QLabel *m_pTextLabel = nullptr;
    QPushButton *m_pDownloadBtn = nullptr;
    QPushButton *m_pRecordBtn = nullptr;
    QPushButton *m_pBackBtn = nullptr;
};
