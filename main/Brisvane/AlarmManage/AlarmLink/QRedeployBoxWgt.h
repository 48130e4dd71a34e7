#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QRedeployWgt;
class QVBoxLayout;

// The drop-down list of the store's users that the event panel opens above its search field:
// the names that contain the search text (case-sensitive), in name order, or one row "no such
// item". Rows are made when first shown and kept, by name, until the list is cleared.
class QRedeployBoxWgt : public QWidget
{
    Q_OBJECT

public:
    explicit QRedeployBoxWgt(QWidget *parent = nullptr);

    void SetUserList(const QList<QString> &names) { m_userNames = names; }
    QList<QString> UserList() const { return m_userNames; }
    void Filter(const QString &text);
    void Clear();
    // The rows shown, in order.
    QList<QRedeployWgt *> ShownRows() const { return m_shownRows.values(); }

signals:
    void sgnSelected(const QString &userName);

public slots:
    void OnSelected(const QString &userName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRedeployWgt *MakeRow(const QString &text);

    QVBoxLayout *m_pRedeployList = nullptr;
    QList<QRedeployWgt *> m_rows;
    QMap<QString, QRedeployWgt *> m_shownRows;
    QList<QString> m_userNames;
    bool m_bNoMatchCreated = false;
    QRedeployWgt *m_pNoMatch = nullptr;
};
