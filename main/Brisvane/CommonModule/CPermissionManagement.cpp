/*
 * Keeps two independent maps from button key to flag, one for enabled and one for shown. The
 * setters signal after writing, so a connected view can read the new flags at once. One table,
 * made on first use, serves the whole process.
 */
#include "CommonModule/CPermissionManagement.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

CPermissionManagement *CPermissionManagement::Instance()
{
    static std::atomic<CPermissionManagement *> instance { nullptr };
    static QMutex creation;
    CPermissionManagement *table = instance.load(std::memory_order_acquire);
    if (!table) {
        QMutexLocker lock(&creation);
        // Another thread may have created the table between the first load and the lock; relaxed
        // order is enough because the mutex already orders the two.
        table = instance.load(std::memory_order_relaxed);
        if (!table) {
            // Lives until the process ends, past the application object, so it has no parent
            // and is never destroyed.
            table = new CPermissionManagement;
            // Pairs with the acquire load above, so a thread that sees the pointer without locking
            // also sees the constructed object.
            instance.store(table, std::memory_order_release);
        }
    }
    return table;
}

void CPermissionManagement::SetBtnEnablePermission(const QVariantList &keys, bool enable)
{
    for (const QVariant &key : keys)
        m_enable.insert(key.toString(), enable);
    emit SgnBtnEnablePermissionChange();
}

void CPermissionManagement::SetBtnEnablePermission(const QString &key, bool enable)
{
    if (key.isEmpty())
        return;
    m_enable.insert(key, enable);
    emit SgnBtnEnablePermissionChange();
}

void CPermissionManagement::SetBtnShowPermission(const QVariantList &keys, bool show)
{
    for (const QVariant &key : keys)
        m_show.insert(key.toString(), show);
    emit SgnBtnShowPermissionChange();
}

void CPermissionManagement::SetBtnShowPermission(const QString &key, bool show)
{
    if (key.isEmpty())
        return;
    m_show.insert(key, show);
    emit SgnBtnShowPermissionChange();
}

// The default of true is what makes an unlisted key count as enabled.
bool CPermissionManagement::IsBtnEnable(const QString &key) const { return m_enable.value(key, true); }

bool CPermissionManagement::IsBtnShow(const QString &key) const { return m_show.value(key, true); }

void CPermissionManagement::Clear()
{
    m_enable.clear();
    m_show.clear();
}
