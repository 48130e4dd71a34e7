/*
 * Keeps the login's values in one object shared by the whole process. Instance creates it on the
 * first call under a mutex and publishes it through an atomic pointer; the getters hand out
 * copies, so a changed record takes effect only through its setter.
 */
#include "CommonModule/LoginSession.h"

#include "platform/Platform.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

LoginSession *LoginSession::Instance()
{
    static std::atomic<LoginSession *> instance { nullptr };
    static QMutex creation;
    LoginSession *session = instance.load(std::memory_order_acquire);
    if (!session) {
        QMutexLocker lock(&creation);
        // Another thread may have created the object while this one waited for the mutex.
        session = instance.load(std::memory_order_relaxed);
        if (!session) {
            static LoginSession holder;
            session = &holder;
            instance.store(session, std::memory_order_release);
        }
    }
    return session;
}

LoginUserInfo LoginSession::GetUserInfo() const { return m_userInfo; }

void LoginSession::SetUserInfo(const LoginUserInfo &info) { m_userInfo = info; }

QString LoginSession::GetZylToken() const { return m_zylToken; }

void LoginSession::SetZylToken(const QString &token) { m_zylToken = token; }

bool LoginSession::IsWaterMark() const { return m_waterMark; }

void LoginSession::SetWaterMark(bool on) { m_waterMark = on; }

QString LoginSession::GetCredential() const { return m_credential; }

void LoginSession::SetCredential(const QString &credential) { m_credential = credential; }

bool LoginSession::Is64BitOS()
{
    // Anything but -1 is an earlier answer, so the platform is not asked again.
    if (m_is64Bit != -1)
        return m_is64Bit == 1;
    m_is64Bit = platform::Is64BitOperatingSystem() ? 1 : 0;
    return m_is64Bit == 1;
}
