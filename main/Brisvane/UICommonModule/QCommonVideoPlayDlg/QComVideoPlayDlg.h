#pragma once

#include "VogGUI/VogDialog.h"

#include <QStringList>

class PageHost;
class PageRouter;

// The common video-play dialog of a page ("OpenVideoUrl"): plays one clip from the network, a
// list of clips with previous and next buttons, or a local file. The play window and its player
// arrive with the auxiliary-player work.
class QComVideoPlayDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit QComVideoPlayDlg(QWidget *parent = nullptr);
    ~QComVideoPlayDlg() override;

    // "OpenVideoUrl": a new dialog over the host's window takes the place of the last one.
    static void RegisterPageCalls(PageRouter &router, PageHost &host);

    void setNetUrl(const QString &url);
    // Previous and next buttons show when the list is not empty.
    void setNetUrlList(const QList<QString> &urlList);
    void playLocalVideoFile(const QString &filePath);

    QString NetUrl() const { return m_strNetUrl; }
    QStringList NetUrlList() const { return m_urlList; }
    QString LocalFile() const { return m_strLocalFile; }
    bool IsNavigationShown() const { return m_bShowNavigation; }

public slots:
    void onFullScreen(bool fullScreen);

private:
    QString m_strNetUrl;
    QStringList m_urlList;
    QString m_strLocalFile;
    bool m_bShowNavigation = false;
};
