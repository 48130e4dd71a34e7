#pragma once

#include "CommonModule/NetworkTiming.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QThread;

// The check for a newer client: asks the version service and starts the updater beside the
// client when the service offers a newer build of the client's own line.
class ClientVersionCheck : public QObject
{
    Q_OBJECT

public:
    // 'timing' is read when each query starts. 'setupThread' gives the media library's set-up
    // thread while it runs (else null): the updater, which may end the client at once, waits for it.
    ClientVersionCheck(const NetworkTiming &timing, std::function<QThread *()> setupThread, QObject *parent);
    ~ClientVersionCheck() override;

    // Asks the version service (the configured one for an empty URL).
    void queryClient(const QString &url);
    // Logout: the query of a new edition goes with the session.
    void DropNewEditionQuery();

    // Orders two five-part version texts ("V1.000.0000100.12.R") by their third and fourth
    // parts taken as a pair of whole numbers: below 0 when the first is the older build, 0 for
    // the same build, above 0 when it is newer. A text without five parts, or without plain
    // digits in those two, counts as build 0.0.
    static int CompareVersions(const QString &first, const QString &second);
    // The updater program beside the client.
    static QString UpdaterProgramPath();

public slots:
    void OnFinshedReplylVer();
    void OnFinshedReplylNewVer();
    void OnVerHttpError(QNetworkReply::NetworkError error);
    void OnNewVerHttpError(QNetworkReply::NetworkError error);
    void OnVerReplyTimeout();

private:
    // The version reply's decision and the updater's start, once the media library is set up.
    void HandleVersionReply(const QByteArray &body);
    void StartUpdater(const QStringList &arguments);

    const NetworkTiming &m_timing;
    std::function<QThread *()> m_setupThread;
    QNetworkAccessManager *m_pVerNetworkAccessManager = nullptr;
    QNetworkAccessManager *m_pNewVerNetworkAccessManager = nullptr;
    QNetworkReply *m_pVerReply = nullptr; // the version query under way
    bool m_bVersionTimeoutShown = false;
};
