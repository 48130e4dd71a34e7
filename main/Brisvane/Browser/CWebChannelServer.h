#pragma once

#include <QObject>
#include <QString>

class CBrowser;

// The one object a page sees on its web channel, published as "server": the page calls the
// client with RPCCall and listens on RPCNotify for every reply and push.
class CWebChannelServer : public QObject
{
    Q_OBJECT

public:
    // 'parent' is the page view that owns the object; page calls are re-emitted on it.
    explicit CWebChannelServer(QObject *parent);

public slots:
    // The page's single entry point: one JSON text per call, passed on unparsed.
    void RPCCall(const QString &text);

signals:
    void RPCNotify(const QString &text);

private:
    CBrowser *m_pView = nullptr;
};
