#pragma once

#include "CommonModule/CNetWorkListener.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CZentor;
class QComVideoPlayBar;
class QSaveFile;
class QTimer;
class QVideoSurface;

namespace Common {
class CNetWork;
}

// Plays one clip with the player library: a local file at once, a clip given by address after
// downloading it into the clip cache, and the clips of a list in turn. The cache keeps each clip
// under a name made from a hash of its whole address, so that two clips of the same file name
// never mix; a download is written under a temporary name and takes the cache name only when it
// arrived whole.
class QComVideoPlayWnd : public QWidget, public Common::CNetWorkListener
{
    Q_OBJECT
public:
    explicit QComVideoPlayWnd(QWidget *parent = nullptr);
    ~QComVideoPlayWnd() override;

    void SetPlayBar(QComVideoPlayBar *bar);
    // Ends the clip and any download (the dialog closed or hidden).
    void StopPlayback();

    // The cache file name of a clip address: a hash of the whole address and the clip's own
    // extension; empty when the address names no file.
    static QString CacheFileName(const QString &url);
    static QString CacheFolder();

    CZentor *Player() const { return m_pPlayer; }
    QVideoSurface *Surface() const { return m_pSurface; }
    QString CurrentFile() const { return m_strCurrentFile; }
    QStringList UrlList() const { return m_urlList; }
    int ListIndex() const { return m_nListIndex; }
    bool IsDownloading() const { return m_pDownload != nullptr; }

public slots:
    void playLocalVideoFile(QString filePath);
    void setNetUrl(QString url);
    void setNetUrlList(QList<QString> urlList);
    void setPosition(int position);
    void setMuted(bool on);
    void setFullScreen(bool fullScreen);
    void Pause(bool play);
    void onPlayTimer();
    void downLoadVideoFromUrl(QString url);
    void openPreFile();
    void openNextFile();

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void onNetWorkDataCallBack(const QByteArray &data, const QString &requestName) override;
    void onNetWorkHeaderCallBack(
        const QList<QPair<QByteArray, QByteArray>> &headers, const QString &requestName) override;
    void onNetWorkFinishCallBack(const QString &requestName) override;
    void onNetWorkError(int code, const QString &text, const QString &requestName) override;
    // Drops the running download (aborting its reply unless it ended already) and what it wrote.
    void AbortDownload(bool replyEnded = false);
    void StopProgress();
    void OpenListEntry(int index, const QString &noneText);

    QPointer<QComVideoPlayBar> m_pBar;
    QVideoSurface *m_pSurface = nullptr;
    CZentor *m_pPlayer = nullptr;
    QTimer *m_pProgressTimer = nullptr;
    quint64 m_nFileLength = 0; // seconds; 0 until the player knows it
    Common::CNetWork *m_pDownload = nullptr;
    QSaveFile *m_pCacheFile = nullptr;
    bool m_bWriteFailed = false;
    QString m_strCurrentFile;
    QStringList m_urlList;
    int m_nListIndex = 0;
};
