#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Runs the separate intercom program: starts it with the login's tokens and phone number,
// serves the local socket "Calvoro" on which the program connects, and tells it about logins and
// logouts. The program keeps running across logouts; it is restarted whenever it exits.
class CalvoroPrcoessManagerObj : public QObject
{
    Q_OBJECT
public:
    explicit CalvoroPrcoessManagerObj(QObject *parent = nullptr);
    ~CalvoroPrcoessManagerObj() override;

    void SetLoginInfo(const QString &token, const QString &zylToken, const QString &phone);
    void StartProcess();
    void SendLoginInfo();
    void DealWithLoginOut();
    bool IsProcessRunning();
    bool IsProcessAlive(qint64 processId);
    void ResetProcessId();
    void StopProcess();

    // The program file in the application folder.
    static QString ProgramPath();
    // What the socket carries at login: token, blank, zylToken, blank, phone.
    QByteArray LoginLine() const;
    bool HasConnection() const { return m_pSocket != nullptr; }

public slots:
    void OnProcessExit(int exitCode, QProcess::ExitStatus exitStatus);
    void OnConnection();

private:
    QLocalSocket *m_pSocket = nullptr;
    QLocalServer *m_pServer = nullptr;
    QProcess *m_pProcess = nullptr;
    QString m_strToken;
    QString m_strZylToken;
    QString m_strPhone;
};
