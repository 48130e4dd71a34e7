#pragma once

#include "VogGUI/VogDialog.h"

#include <QStringList>

class PageHost;
class PageRouter;
class QComVideoPlayBar;
class QComVideoPlayWnd;
class QPushButton;

// The common video-play dialog of a page ("OpenVideoUrl"): plays one clip from the network, a
// list of clips with previous and next buttons at its sides, or a local file. Closing or hiding
// the dialog ends the clip; Escape closes it.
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
    QStringList NetUrlList() const;
    QString LocalFile() const { return m_strLocalFile; }
    bool IsNavigationShown() const { return m_bShowNavigation; }
    QComVideoPlayWnd *PlayWindow() const { return m_pPlayWnd; }
    QComVideoPlayBar *PlayBar() const { return m_pPlayBar; }
    QPushButton *NextButton() const { return m_pNextBtn; }
    QPushButton *PreviousButton() const { return m_pPreBtn; }

public slots:
    void onFullScreen(bool fullScreen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The arrows sit at the dialog's sides; shown with a list only.
    void PlaceNavigation(bool visible);

    QWidget *m_pForm = nullptr;
    QComVideoPlayWnd *m_pPlayWnd = nullptr;
    QComVideoPlayBar *m_pPlayBar = nullptr;
    QPushButton *m_pNextBtn = nullptr;
    QPushButton *m_pPreBtn = nullptr;
    bool m_bShowNavigation = false;
    QString m_strNetUrl;
    QString m_strLocalFile;
};
