#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class LocalConfig;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Tells the platform's usage service when the user logged in, that the client is still
// running (every minute) and when the user logged out, each with the time span it covers,
// and uploads the failed-stream records of CReportMsgManager with those reports.
//
// Report types: 0 login, 1 heartbeat, 2 logout, 3 failed streams only (posted at once when
// 1000 or more records are held). The main window creates the service at the first login,
// calls Start then PostRequest(0) at every login and PostRequest(2) at logout and when it
// closes while logged in.
//
// A failed report is not repeated: its time is carried into the next heartbeat or logout
// line, and the records it carried stay for the next report. Each reply is judged on its own,
// so reports that overlap never settle each other's records or time.
class CHeartBeartService : public QObject
{
    Q_OBJECT

public:
    // Reports go to the client's deployment settings (LocalConfig::Instance).
    explicit CHeartBeartService(QObject *parent = nullptr);
    // Reports go to the addresses of the given settings, which must outlive the service.
    CHeartBeartService(const LocalConfig &config, QObject *parent);
    ~CHeartBeartService() override;

    void Start(int companyId, const QString &uid, const QString &platformToken);
    // Builds and posts one report of type 0-3; nothing before Start.
    void PostRequest(int type);
    // The usage line of type 0-2 and the body that carries it (with the held failures for
    // 1 and 2). Returns the serial of the last failed-stream record the body carries.
    quint64 BuildUsageLine(int type, QString &body);
    void RestartTimer();
    void StopTimer();

    int Interval() const { return m_interval; }
    // Reports posted and not yet answered.
    int PendingReports() const { return m_pending.size(); }

public slots:
    void OnHeartBeartTimeOut();
    void OnReplyFinished();
    void OnSSLError(const QList<QSslError> &errors);
    void OnMsglistExlimit();

private:
    // What one posted report carried, to settle it when its own reply ends.
    struct PendingReport
    {
        int type = 0;
        quint64 lastSerial = 0; // last failed-stream record its success drops, 0 for none
        qint64 cost = 0; // time the usage line covered, the earlier unreported time included
        int loginGeneration = 0;
    };

    const LocalConfig &m_config;
    QTimer *m_pTimer = nullptr;
    qint64 m_lastReportTime = 0;
    // Made by the first Start and kept for the service's life; reports before it are refused.
    QNetworkAccessManager *m_pNetworkHeartBeartManager = nullptr;
    QNetworkReply *m_pHeartBeartNetworkReply = nullptr;
    QString m_uid;
    int m_companyId = 0;
    QString m_platformToken;
    int m_currentType = 0;
    int m_interval = 60000;
    qint64 m_unreportedCost = 0;
    qint64 m_lastElapsed = 0;

    // Cost of the usage line being built, handed from BuildUsageLine to PostRequest.
    qint64 m_buildCost = 0;
    // Counts logins: a report of an earlier login that fails late adds nothing to this one.
    int m_loginGeneration = 0;
    QHash<QNetworkReply *, PendingReport> m_pending;
};
