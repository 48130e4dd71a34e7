#pragma once

#include <QByteArray>
#include <QFile>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

// The intercom program as the client sees it: it takes its login line on standard input,
// connects to the client's local socket "Calvoro" (again whenever it drops), stores its process
// id under Calvoro/ProcessId of ./Config.ini and logs what it receives to log/Calvoro.log.
// Secrets never reach the log: a login line shows as its length and a digest.
class CalvoroStandIn : public QObject
{
    Q_OBJECT
public:
    explicit CalvoroStandIn(int argumentCount, QObject *parent = nullptr);

    // The digest the log shows for a line (the first 16 hex digits of its SHA-256).
    static QByteArray Digest(const QByteArray &line);

private slots:
    void Connect();
    void OnConnected();
    void OnReadyRead();

private:
    void Log(const QByteArray &line);

    QFile m_log;
    QLocalSocket m_socket;
    QTimer m_retry;
};
