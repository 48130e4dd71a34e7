#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The filter field above the PTZ panel's preset and cruise lists: every change of its text asks
// for both lists to be filtered at once; the search button only repeats the current filter.
class SearchBox : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBox(QWidget *parent = nullptr);

    void SetText(const QString &text);
    void SetEditFixedSize(const QSize &size);
    QString Text() const;

signals:
    void sgnSearchText(const QString &text);

public slots:
    void OnSearch();
    void OnLineEditChanged(const QString &text);
    void OnClear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_pLineEdit = nullptr;
    QPushButton *m_pClearButton = nullptr;
};
