#pragma once

#include <QPushButton>

// One menu tab of the title bar. It draws only its skin background and its text; a small close
// button appears on hover unless the tab may not be closed.
class QMenuButton : public QPushButton
{
    Q_OBJECT
public:
    QMenuButton(QWidget *parent, const QString &text);
    ~QMenuButton() override;

    void SetBtnID(const QString &id);
    QString GetBtnID() const;
    void SetSelected(bool selected);
    bool IsSelected() const;
    void SetShowClose(bool show);
    QPushButton *CloseButton() const;
    QString Text() const { return m_strText; }

signals:
    void sgnMenuBtnClicked(QString id);
    void sgnCloseBtnClicked(QString id);

public slots:
    void onBtnCloseClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_strId;
    QPushButton *m_pCloseBtn = nullptr;
    bool m_bSelected = false;
    QString m_strText;
    bool m_bShowClose = true;
};
