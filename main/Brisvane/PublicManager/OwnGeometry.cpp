/*
 * Tells the window's own changes from the system's by the event's spontaneous flag.
 */
#include "PublicManager/OwnGeometry.h"

#include <QEvent>
#include <QWidget>

namespace {
constexpr int kMostPutBacks = 3;
} // namespace

OwnGeometry::OwnGeometry(QWidget *window)
    : m_window(window)
{
}

bool OwnGeometry::PutBack(const QEvent *event)
{
    if (!event->spontaneous()) {
        m_own = m_window->geometry();
        if (!m_puttingBack)
            m_putBack = 0;
        return false;
    }
    if (!m_own.isValid() || m_window->geometry() == m_own || m_putBack >= kMostPutBacks)
        return false;
    ++m_putBack;
    // Events sent during setGeometry must not reset the counter, or the limit would never be
    // reached.
    m_puttingBack = true;
    m_window->setGeometry(m_own);
    m_puttingBack = false;
    return true;
}
