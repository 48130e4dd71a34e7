#pragma once

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

class QLocalServer;
class QTimer;

// How the intercom program is restarted after it ended: at once after a long run, after a
// growing wait when it keeps ending soon after its start, and no more after too many such ends.
struct CalvoroRestartPolicy
{
    int longRunMs = 10000; // a run at least this long restarts at once
    int firstDelayMs = 1000; // the wait after the first quick end, doubled after each further one
    int maxDelayMs = 60000;
    int maxQuickEnds = 10; // quick ends in a row after which no restart follows
};

// Runs the separate intercom program: starts it and hands it the login's tokens and phone number
// on its standard input (never on its command line, which every local user can read), serves
// the local socket "Calvoro" on which the program connects, and tells it about later logins and
// logouts there. Only the program this client started, or the live intercom program whose
// process id Config.ini records, is written to. The program keeps running across logouts; it is
// restarted whenever it exits.
class CalvoroPrcoessManagerObj : public QObject
{
    Q_OBJECT
public:
    explicit CalvoroPrcoessManagerObj(QObject *parent = nullptr, const CalvoroRestartPolicy &policy = {});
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
    // What the program is told at login: token, blank, zylToken, blank, phone.
    QByteArray LoginLine() const;
    bool HasConnection() const { return m_pSocket != nullptr; }
    bool IsListening() const;
    // The process id of the program this object started, 0 while none runs.
    qint64 StartedProcessId() const;

public slots:
    void OnProcessExit(int exitCode, QProcess::ExitStatus exitStatus);
    void OnConnection();

private:
    void Listen();
    // The peer process may be told the login: it is the program this client started or the live
    // intercom program that Config.ini records.
    bool IsTrustedPeer(qint64 processId);
    static qint64 RecordedProcessId();

    QPointer<QLocalSocket> m_pSocket;
    QLocalServer *m_pServer = nullptr;
    QProcess *m_pProcess = nullptr;
    QString m_strToken;
    QString m_strZylToken;
    QString m_strPhone;
    CalvoroRestartPolicy m_policy;
    QTimer *m_pRestartTimer = nullptr;
    QElapsedTimer m_runTime;
    int m_nQuickEnds = 0;
};
