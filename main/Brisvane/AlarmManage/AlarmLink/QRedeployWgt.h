#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One user name in the redeploy list: the name elided to 90 px (the whole name as its tooltip),
// highlighted under the pointer; a left press picks it.
class QRedeployWgt : public QWidget
{
    Q_OBJECT

public:
    QRedeployWgt(QWidget *parent, const QString &userName);
    QString GetName() const { return m_strName; }
    QLabel *Label() const { return m_pLabel; }

signals:
    void sgnSelected(const QString &userName);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void SetHover(bool hover);

    QLabel *m_pLabel = nullptr;
    QString m_strName;
};
