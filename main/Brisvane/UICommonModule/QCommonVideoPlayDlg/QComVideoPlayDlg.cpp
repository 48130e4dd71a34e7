/*
 * Joins a play window and its control bar in one form, and lays two arrow buttons over the picture
 * to step through a list of clips. Addresses and files are handed on to the play window, which
 * downloads and plays them; the dialog itself handles the window's size, the arrows and the end of
 * playback. The arrows are outside the layout, so each resize, show and hide goes through
 * PlaceNavigation. The page call builds a dialog, gives it its clip and shows it without waiting
 * for it to close.
 */
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"

#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayBar.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayWnd.h"
#include "UICommonModule/QCommonVideoPlayDlg/QVideoSurface.h"

#include <QJsonArray>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The kit's dialog flags of the play dialog.
constexpr int kDialogFlags = 1;

// The arrows lie over the clip's picture, which the player draws into a native window of its own:
// each is a native window of the dialog's (placed and stacked with it, not by a window manager),
// stacked above the picture's, and shows its plate whole (a native window is not blended with what
// lies beneath it). A window is made above its siblings: the arrows are raised again whenever the
// picture's window is made or shown.
QPushButton *ArrowButton(QWidget *dialog, const char *name, const char *picture)
{
    auto *button = new QPushButton(dialog);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(20, 60);
    button->setAttribute(Qt::WA_NativeWindow);
    button->setCursor(Qt::PointingHandCursor);
    // The single arg() fills all three places: "Next" gives Next_nor.png, Next_hover.png and, for
    // the pressed look, Next_nor.png again.
    button->setStyleSheet(QStringLiteral("QPushButton{background-color: rgba(0, 0, 0, 0.2);border-image:url(Skin/"
                                         "Nimbrel/%1_nor.png);}\tQPushButton:hover{border-image:url(Skin/Nimbrel/"
                                         "%1_hover.png);}\tQPushButton:pressed{border-image:url(Skin/Nimbrel/"
                                         "%1_nor.png);}")
                              .arg(QLatin1String(picture)));
    return button;
}

} // namespace

QComVideoPlayDlg::QComVideoPlayDlg(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(kDialogFlags))
{
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent finds
    // the arrows made further down.
    resize(580, 410);
    setWindowModality(Qt::WindowModal);

    m_pForm = new QWidget(GetCentralWidget());
    m_pForm->setObjectName(QStringLiteral("QComVideoPlayWidget"));
    m_pForm->resize(580, 415);
    auto *layout = new QVBoxLayout(m_pForm);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pPlayWnd = new QComVideoPlayWnd(m_pForm);
    m_pPlayWnd->setObjectName(QStringLiteral("VideoWnd"));
    layout->addWidget(m_pPlayWnd, 1);
    m_pPlayBar = new QComVideoPlayBar(m_pForm);
    m_pPlayBar->setObjectName(QStringLiteral("PlayBar"));
    m_pPlayBar->setFixedHeight(50);
    layout->addWidget(m_pPlayBar);
    AddCentralWidget(m_pForm);
    // The play window takes over play, sound and seeking from the bar; full screen is acted on by
    // the dialog, as it changes the whole window.
    m_pPlayWnd->SetPlayBar(m_pPlayBar);
    connect(m_pPlayBar, &QComVideoPlayBar::sgnFullScreen, this, &QComVideoPlayDlg::onFullScreen);

    m_pNextBtn = ArrowButton(this, "ComVideoPlayNextBtn", "Next");
    m_pPreBtn = ArrowButton(this, "ComVideoPlayPreBtn", "Pre");
    // Lets eventFilter see when the picture's native window changes, which would otherwise leave
    // the arrows beneath it.
    m_pPlayWnd->Surface()->installEventFilter(this);
    connect(m_pPreBtn, &QPushButton::clicked, m_pPlayWnd, &QComVideoPlayWnd::openPreFile);
    connect(m_pNextBtn, &QPushButton::clicked, m_pPlayWnd, &QComVideoPlayWnd::openNextFile);
}

QComVideoPlayDlg::~QComVideoPlayDlg() = default;

// Starts fetching or playing at once, even before the dialog is shown. The address kept here is
// the one given by the caller; stepping with the arrows does not change it.
void QComVideoPlayDlg::setNetUrl(const QString &url)
{
    m_strNetUrl = url;
    m_pPlayWnd->setNetUrl(url);
}

// Starts no clip, it only gives the arrows something to step through. A hidden dialog needs no
// placing here, since showEvent does it.
void QComVideoPlayDlg::setNetUrlList(const QList<QString> &urlList)
{
    m_pPlayWnd->setNetUrlList(urlList);
    m_bShowNavigation = !urlList.isEmpty();
    if (isVisible())
        PlaceNavigation(true);
}

QStringList QComVideoPlayDlg::NetUrlList() const { return m_pPlayWnd->UrlList(); }

void QComVideoPlayDlg::playLocalVideoFile(const QString &filePath)
{
    m_strLocalFile = filePath;
    m_pPlayWnd->playLocalVideoFile(filePath);
}

// Full screen means a maximized window here; the new size comes back through resizeEvent, which
// moves the arrows.
void QComVideoPlayDlg::onFullScreen(bool fullScreen)
{
    if (fullScreen)
        showMaximized();
    else
        showNormal();
}

// At 580 x 410 with arrows 20 wide, y is (410 + 20) / 2 - 20 = 195 and the next arrow's x is 580 -
// 20 - 18 = 542. Being 60 high, the arrows have their centre 20 pixels below the dialog's.
void QComVideoPlayDlg::PlaceNavigation(bool visible)
{
    const int buttonWidth = m_pNextBtn->width();
    const int y = (height() + buttonWidth) / 2 - 20;
    m_pNextBtn->move(width() - buttonWidth - 18, y);
    m_pPreBtn->move(18, y);
    const bool shown = visible && m_bShowNavigation;
    for (QPushButton *arrow : { m_pNextBtn, m_pPreBtn }) {
        arrow->setVisible(shown);
        if (shown)
            arrow->raise();
    }
}

bool QComVideoPlayDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_pPlayWnd->Surface() && (type == QEvent::WinIdChange || type == QEvent::Show)) {
        // The picture's window was made (with those of the widgets around it) or shown again.
        for (QPushButton *arrow : { m_pNextBtn, m_pPreBtn })
            arrow->raise();
    }
    // The event is only watched, so it goes on to the base class whether or not the arrows were
    // raised.
    return VogGUI::VogDialog::eventFilter(watched, event);
}

// The base class goes first; a resize that comes before the dialog is visible places the arrows
// but leaves them hidden.
void QComVideoPlayDlg::resizeEvent(QResizeEvent *event)
{
    VogGUI::VogDialog::resizeEvent(event);
    PlaceNavigation(isVisible());
}

void QComVideoPlayDlg::showEvent(QShowEvent *event)
{
    VogGUI::VogDialog::showEvent(event);
    PlaceNavigation(true);
}

// The clip is closed, not paused: showing the dialog again brings back the arrows but does not
// reopen it.
void QComVideoPlayDlg::hideEvent(QHideEvent *event)
{
    VogGUI::VogDialog::hideEvent(event);
    PlaceNavigation(false);
    // Nothing plays on where nobody sees it.
    m_pPlayWnd->StopPlayback();
}

// The hide that follows a close calls StopPlayback a second time, so that method has to bear
// repeated calls.
void QComVideoPlayDlg::closeEvent(QCloseEvent *event)
{
    m_pPlayWnd->StopPlayback();
    VogGUI::VogDialog::closeEvent(event);
}

// The handler keeps a reference to the host, which must therefore outlive the router's use of it.
void QComVideoPlayDlg::RegisterPageCalls(PageRouter &router, PageHost &host)
{
    router.Add(QStringLiteral("OpenVideoUrl"), [&host](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        const QString url = PageCall::TextOf(params, "url");
        const QString title = PageCall::TextOf(params, "title");
        const QString localFile = PageCall::TextOf(params, "fileLocalPath");
        QList<QString> urlList;
        // An item that is not a string becomes an empty entry and keeps its place; the play window
        // reports it when it is reached.
        for (const QJsonValue &item : params.value(QStringLiteral("urlList")).toArray())
            urlList << item.toString();

        QWidget *window = host.HostWindow();
        // Deleted at once, not later, so the old dialog's clip and download have ended before the
        // new one starts.
        qDeleteAll(window->findChildren<QComVideoPlayDlg *>(QString(), Qt::FindDirectChildrenOnly));
        auto *dialog = new QComVideoPlayDlg(window);
        dialog->SetTitle(title.isEmpty() ? tr("Video Play") : title);
        // A local file wins: the address and the list are then ignored and no arrows show.
        if (localFile.isEmpty()) {
            dialog->setNetUrl(url);
            dialog->setNetUrlList(urlList);
        } else {
            dialog->playLocalVideoFile(localFile);
        }
        dialog->show();
    });
}
