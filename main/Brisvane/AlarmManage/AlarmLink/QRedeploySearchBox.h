#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The user name field of a redeployment: typing asks for the list filtered by the text, a press
// on the field or its search button opens or closes the list, and the clear button empties it.
class QRedeploySearchBox : public QWidget
{
    Q_OBJECT

public:
    explicit QRedeploySearchBox(QWidget *parent = nullptr);
    QString GetText() const;
    QLineEdit *Field() const { return m_pSearchEdit; }
    QPushButton *ClearButton() const { return m_pClearButton; }

signals:
    // typing: the user edited the text (true) or pressed the field or the search button (false).
    void sgnSearch(const QString &text, bool typing);
    void sgnSearchClear();

public slots:
    void OnLineEditChanged(const QString &text);
    void OnSearch();
    void ClearText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_pSearchEdit = nullptr;
    QPushButton *m_pClearButton = nullptr;
};
