/*
 * Shows one car record in a frameless modal dialog, with video on the left and the record's
 * details on the right. Two video views share a stack: the live one serves a record still in
 * progress, the playback one a finished record. Both receive the same library, tokens, panes and
 * split, so either is ready for the next record. ShowCarRecord fills the details, chooses the
 * view, shows the dialog and then starts the video; closing stops both views and tells the page.
 */
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/FramelessHelper.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/Dialog/CCarRecordManager.h"
#include "VideoWnd/Dialog/CarRecord.h"
#include "VideoWnd/Dialog/QCarDetailInfoWidget.h"
#include "VideoWnd/StyledBackground.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTitleHeight = 33;
} // namespace

QCarDetailInfoDlg::QCarDetailInfoDlg(QWidget *parent)
    : QWidget(parent)
{
    InitUI();
    m_pCarRecord = new CarRecord;
    hide();
}

QCarDetailInfoDlg::~QCarDetailInfoDlg()
{
    delete m_pCarRecord;
    m_pCarRecord = nullptr;
    // The views are Qt children, destroyed only after this body ends, so they can still be told to
    // let go of the library.
    ReleaseMediaLibrary();
}

void QCarDetailInfoDlg::InitUI()
{
    // Qt::Dialog makes this a window of its own despite its parent. Without a system frame, moving
    // and resizing are left to the helper.
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    m_pFramelessHelper = new FramelessHelper(this);
    m_pFramelessHelper->AttachWidget(this);
    FramelessHelper::SetTitleHeight(kTitleHeight);
    m_pFramelessHelper->SetMovable(true);
    m_pFramelessHelper->SetResizable(true);
    m_pFramelessHelper->SetMoveRubberBand(false);
    m_pFramelessHelper->SetResizeRubberBand(false);

    // Has to come first: the stack, the details widget, the buttons and the base layout used below
    // are created there.
    BuildForm();

    m_pLiveView = new CCarRecordManager(this, nullptr);
    m_pLiveView->InitView(1);
    m_pPlaybackView = new CCarRecordManager(this, nullptr);
    m_pPlaybackView->InitView(2);
    m_pVideoStack->insertWidget(kLivePage, m_pLiveView);
    m_pVideoStack->insertWidget(kPlaybackPage, m_pPlaybackView);

    // The video takes seven tenths, the table the rest.
    m_pSplitter = new QSplitter(Qt::Horizontal, m_pBaseWidget);
    m_pSplitter->setStyleSheet("QSplitter::handle { background-color: rgb(179, 179, 179); }");
    m_pSplitter->setHandleWidth(3);
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->addWidget(m_pVideoStack);
    m_pSplitter->addWidget(m_pInfoWidget);
    // QSplitter scales these sizes to the width it really has, so only their ratio counts: of 732
    // pixels the video gets about 512 and the table 220, as far as minimum sizes allow.
    m_pSplitter->setSizes({ 7000000, 3000000 });
    m_pBaseWidget->layout()->addWidget(m_pSplitter);

    connect(m_pCloseBtn, &QPushButton::pressed, this, &QWidget::close);
    connect(m_pMaxBtn, &QPushButton::pressed, this, &QCarDetailInfoDlg::onFullScreenWindow);
    m_pVideoStack->setMouseTracking(true);
    m_pInfoWidget->setMouseTracking(true);
    setMouseTracking(true);
    // The name must be set before the sheet is loaded, because LoadStyleSheet looks the sheet up
    // by it.
    setObjectName("QCarDetailInfoDlg");
    LoadStyleSheet();
}

void QCarDetailInfoDlg::BuildForm()
{
    setWindowTitle("Form");
    resize(735, 430);
    setMinimumSize(735, 430);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(0, 0, 0, 0);

    m_pTitleWidget = new QWidget(this);
    m_pTitleWidget->setObjectName("mTitleWidget");
    m_pTitleWidget->setMaximumHeight(35);
    auto *titleLayout = new QHBoxLayout(m_pTitleWidget);
    titleLayout->setObjectName("mTitleLayout");
    titleLayout->setSpacing(10);
    titleLayout->setContentsMargins(6, 0, 10, 0);
    m_pTitleLab = new QLabel(QCoreApplication::translate("mCarDetailInfoDlg", "carDetail"), m_pTitleWidget);
    m_pTitleLab->setObjectName("mTitleLab");
    m_pTitleLab->setFixedSize(100, 30);
    m_pMaxBtn = new QPushButton(m_pTitleWidget);
    m_pMaxBtn->setObjectName("mMaxBtn");
    m_pMaxBtn->setFixedSize(30, 30);
    m_pMaxBtn->setProperty("isFullScreen", false);
    m_pCloseBtn = new QPushButton(m_pTitleWidget);
    m_pCloseBtn->setObjectName("mCloseBtn");
    m_pCloseBtn->setFixedSize(30, 30);
    titleLayout->addWidget(m_pTitleLab);
    titleLayout->addStretch();
    titleLayout->addWidget(m_pMaxBtn);
    titleLayout->addWidget(m_pCloseBtn);
    layout->addWidget(m_pTitleWidget);

    m_pBaseWidget = new QWidget(this);
    m_pBaseWidget->setObjectName("mBaseWidget");
    auto *mainLayout = new QHBoxLayout(m_pBaseWidget);
    mainLayout->setObjectName("mMainWidgetLayout");
    mainLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_pVideoStack = new QStackedWidget(m_pBaseWidget);
    m_pVideoStack->setObjectName("videoStackedWidget");
    m_pInfoWidget = new QCarDetailInfoWidget(m_pBaseWidget);
    m_pInfoWidget->setObjectName("mCarDetailInfoWidget");
    m_pInfoWidget->setMinimumSize(150, 0);
    layout->addWidget(m_pBaseWidget, 1);
}

void QCarDetailInfoDlg::LoadStyleSheet()
{
    // A skin without the dialog's sheet leaves the style as it is.
    const QString style = SkinStyleSheet::Read(objectName());
    if (!style.isEmpty())
        setStyleSheet(style);
}

// With either argument null nothing changes, and an earlier page and library stay in place.
void QCarDetailInfoDlg::SetMediaLibrary(CBrowser *page, Fluxar::IFluxar *library)
{
    if (!page || !library)
        return;
    m_pPlaybackView->SetMediaLibrary(library);
    m_pLiveView->SetMediaLibrary(library);
    m_reply.SetView(page);
    m_pFluxar = library;
}

void QCarDetailInfoDlg::ReleaseMediaLibrary()
{
    if (m_pLiveView && m_pPlaybackView) {
        m_pLiveView->ReleaseMediaLibrary();
        m_pPlaybackView->ReleaseMediaLibrary();
    }
    // The reply page is kept, so a later close can still be reported to it.
    m_pFluxar = nullptr;
}

int QCarDetailInfoDlg::CreatePlayWnds(int count)
{
    // The panes answer no clicks, hover, snapshot button or context menu.
    for (CCarRecordManager *view : { m_pLiveView, m_pPlaybackView }) {
        // The panes are created first, so that there are signals to disconnect.
        view->CreatePlayWnds(count, false);
        view->DisconnectPaneSignals();
    }
    return 0;
}

// Both views are always asked, even if the first fails. One -1 makes the result -1; other results
// become 0.
int QCarDetailInfoDlg::SetSplit(int count, bool relayout)
{
    const int live = m_pLiveView->SetSplit(count, relayout);
    const int playback = m_pPlaybackView->SetSplit(count, relayout);
    return live == -1 || playback == -1 ? -1 : 0;
}

void QCarDetailInfoDlg::SetUserToken(const QString &token, const QString &zylToken)
{
    m_strToken = token;
    m_strZylToken = zylToken;
    m_pPlaybackView->SetUserToken(token, zylToken);
    m_pLiveView->SetUserToken(token, zylToken);
}

void QCarDetailInfoDlg::ShowCarRecord(const QJsonObject &params)
{
    m_pCarRecord->ParseJson(params);
    m_pInfoWidget->SetCarRecord(*m_pCarRecord);
    const bool live = m_pCarRecord->IsInProgress();
    m_pVideoStack->setCurrentIndex(live ? kLivePage : kPlaybackPage);
    // Shown before the video starts: the views take the library's answers only while shown.
    setAttribute(Qt::WA_ShowModal, true);
    show();
    if (live) {
        // The live view plays in pane 0 with the login session's current token, not the one stored
        // by SetUserToken.
        m_pLiveView->OpenVideo(0, LoginSession::Instance()->GetZylToken(), m_pCarRecord->deviceId,
            m_pCarRecord->channelId, 1, QString());
    } else {
        m_pPlaybackView->ShowCarRecord(*m_pCarRecord);
    }
}

// Both views are stopped, whichever was playing. The visibility test comes before the base
// handler, while a shown dialog still counts as visible.
void QCarDetailInfoDlg::closeEvent(QCloseEvent *event)
{
    m_pLiveView->CloseAllVideo(QString());
    m_pPlaybackView->CloseAllVideo(QString());
    // Only the close of a shown dialog is news to the page.
    if (isVisible() && m_reply.View()) {
        const QJsonObject params { { "isClose", true } };
        m_reply.Notify("CarDetailDlgClose", params);
    }
    QWidget::closeEvent(event);
}

// A QWidget subclass does not draw its style sheet background by itself, so it is painted here.
void QCarDetailInfoDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}

// The button's property holds the state that decides the next press. The window is maximized, not
// put into Qt's full-screen mode.
void QCarDetailInfoDlg::onFullScreenWindow()
{
    if (m_pMaxBtn->property("isFullScreen").toBool()) {
        showNormal();
        m_pMaxBtn->setProperty("isFullScreen", false);
    } else {
        showMaximized();
        m_pMaxBtn->setProperty("isFullScreen", true);
    }
    // The sheet again, so the button's look follows its property.
    LoadStyleSheet();
}

void QCarDetailInfoDlg::RegisterPageCalls(PageRouter &router, ModuleSlot<QCarDetailInfoDlg> &slot)
{
    // The slot is captured by reference and asked for the dialog on each call, so it must outlive
    // the registered handler. Parameters that are not an object arrive as an empty one.
    router.Add(QStringLiteral("CarManagerDetail"),
        [&slot](const PageCall::Call &call) { slot.Get()->ShowCarRecord(call.params.toObject()); });
}
