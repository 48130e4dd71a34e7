#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace Common {

// Receives the outcome of one Common::CNetWork exchange. Listeners tell their exchanges apart
// by the request name handed back with every call.
class CNetWorkListener
{
public:
    // Some bytes of the body, in arrival order; each call follows a header call.
    virtual void onNetWorkDataCallBack(const QByteArray &data, const QString &requestName) = 0;
    virtual void onNetWorkHeaderCallBack(
        const QList<QPair<QByteArray, QByteArray>> &headers, const QString &requestName)
        = 0;
    // The reply ended without an error.
    virtual void onNetWorkFinishCallBack(const QString &requestName) = 0;
    // -1001 "onNetWorkTimeOut", -1000 "onSSLError", 5 "Operation canceled" for an abort,
    // otherwise the reply's own code and text.
    virtual void onNetWorkError(int code, const QString &text, const QString &requestName) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~CNetWorkListener() = default;
};

} // namespace Common
