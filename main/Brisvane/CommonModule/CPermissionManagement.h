#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

// Per-button rights of the logged-in user. The table lists exceptions only: a button whose
// key it does not hold is shown and enabled.
class CPermissionManagement : public QObject
{
    Q_OBJECT

public:
    static CPermissionManagement *Instance();

    // Sets the flag of every key in the list (items read as text) and signals once, also for
    // an empty list.
    void SetBtnEnablePermission(const QVariantList &keys, bool enable);
    // An empty key changes nothing and signals nothing.
    void SetBtnEnablePermission(const QString &key, bool enable);

    void SetBtnShowPermission(const QVariantList &keys, bool show);
    void SetBtnShowPermission(const QString &key, bool show);

    bool IsBtnEnable(const QString &key) const;
    bool IsBtnShow(const QString &key) const;

    // Empties both maps without signalling; used at logout.
    void Clear();

signals:
    void SgnBtnShowPermissionChange();
    void SgnBtnEnablePermissionChange();

private:
    CPermissionManagement() = default;

    QHash<QString, bool> m_enable;
    QHash<QString, bool> m_show;
};
