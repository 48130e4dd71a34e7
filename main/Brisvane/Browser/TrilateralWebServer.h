#pragma once

#include <QObject>
#include <QString>

class QTimer;

// The object a local page finds on its channel under the name "TrilateralWebServer": the page calls RPCCall and
// listens on RPCNotify. Each connected page gets an object of its own, so what one page is told stays with it.
class TrilateralWebServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultKeepAliveInterval = 10000; // ms

    explicit TrilateralWebServer(int keepAliveIntervalMs = DefaultKeepAliveInterval, QObject *parent = nullptr);
    ~TrilateralWebServer() override;

    // The page's entry point; the text travels on unchanged.
    Q_INVOKABLE void RPCCall(const QString &text);

signals:
    void RPCNotify(const QString &text);
    void sgnRPCCall(const QString &text);

protected slots:
    void sendKeepAlive();

private:
    QTimer *m_pKeepAliveTimer = nullptr;
};
