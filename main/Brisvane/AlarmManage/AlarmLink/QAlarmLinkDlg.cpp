#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"

#include "Browser/PageCall.h"
#include "Browser/PageLog.h"

#include "Browser/CBrowser.h"
#include "Browser/RpcEnvelope.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"
#include "vbl/DPrintLog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinWidth = 744;
constexpr int kMinHeight = 436;
} // namespace

QAlarmLinkDlg::QAlarmLinkDlg(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setMinimumSize(kMinWidth, kMinHeight);
    BuildForm();
}

QAlarmLinkDlg::~QAlarmLinkDlg() { m_mainPage.SetView(nullptr); }

void QAlarmLinkDlg::BuildForm()
{
    setWindowTitle("QAlarmLinkDlg");
    resize(744, 448);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout_4");
    outer->setContentsMargins(1, 1, 1, 1);
    auto *widget = new QWidget(this);
    widget->setObjectName("widget");
    auto *column = new QVBoxLayout(widget);
    column->setObjectName("verticalLayout_2");
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_pTitleWidget = new QWidget(widget);
    m_pTitleWidget->setObjectName("pTitleWidget");
    m_pTitleWidget->setMinimumSize(0, 40);
    m_pTitleWidget->setMaximumSize(16777215, 33);
    auto *titleLayout = new QHBoxLayout(m_pTitleWidget);
    titleLayout->setObjectName("horizontalLayout_2");
    titleLayout->setContentsMargins(2, 0, 2, 0);
    titleLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *title = new QLabel(m_pTitleWidget);
    title->setObjectName("pTitleLab");
    titleLayout->addWidget(title);
    titleLayout->addSpacerItem(new QSpacerItem(625, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pMaxBtn = new QToolButton(m_pTitleWidget);
    m_pMaxBtn->setObjectName("MaxBtn");
    m_pMaxBtn->setFixedSize(20, 20);
    m_pMaxBtn->setProperty("hasMaximized", false);
    m_pCloseBtn = new QToolButton(m_pTitleWidget);
    m_pCloseBtn->setObjectName("pCloseBtn");
    m_pCloseBtn->setFixedSize(20, 20);
    titleLayout->addWidget(m_pMaxBtn);
    titleLayout->addWidget(m_pCloseBtn);
    titleLayout->addSpacerItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addWidget(m_pTitleWidget);

    m_pMainWidget = new QWidget(widget);
    m_pMainWidget->setObjectName("MainWidget");
    auto *mainLayout = new QHBoxLayout(m_pMainWidget);
    mainLayout->setObjectName("horizontalLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout();
    left->setObjectName("verticalLayout");
    left->setSpacing(0);
    auto *navigation = new QWidget(m_pMainWidget);
    navigation->setObjectName("NavigationWidget");
    navigation->setFixedHeight(40);
    auto *navLayout = new QHBoxLayout(navigation);
    navLayout->setObjectName("horizontalLayout_3");
    navLayout->setSpacing(40);
    navLayout->setContentsMargins(20, 0, 0, 1);
    m_pVideoBtn = new QPushButton(tr("Linkage Video"), navigation);
    m_pVideoBtn->setObjectName("VideoBtn");
    m_pRecordBtn = new QPushButton(tr("Linkage Record"), navigation);
    m_pRecordBtn->setObjectName("RecordBtn");
    m_pPicBtn = new QPushButton(tr("Linkage Picture"), navigation);
    m_pPicBtn->setObjectName("PicBtn");
    for (QPushButton *button : { m_pVideoBtn, m_pRecordBtn, m_pPicBtn }) {
        button->setCheckable(true);
        button->setFixedSize(75, 40);
        navLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &QAlarmLinkDlg::OnNapNavigationBar);
    }
    navLayout->addSpacerItem(new QSpacerItem(126, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addWidget(navigation);
    auto *videoWidget = new QWidget(m_pMainWidget);
    videoWidget->setObjectName("VideoWidget");
    auto *videoLayout = new QVBoxLayout(videoWidget);
    videoLayout->setObjectName("verticalLayout_3");
    videoLayout->setSpacing(0);
    videoLayout->setContentsMargins(5, 5, 5, 5);
    m_pStackedWidget = new QStackedWidget(videoWidget);
    m_pStackedWidget->setObjectName("stackedWidget");
    for (const char *name : { "ChildVideoWidget", "ChildRecordWidget", "PicWidget" }) {
        auto *page = new QWidget();
        page->setObjectName(name);
        m_pStackedWidget->addWidget(page);
    }
    videoLayout->addWidget(m_pStackedWidget);
    left->addWidget(videoWidget, 1);
    mainLayout->addLayout(left, 2);
    auto *eventInfo = new QWidget(m_pMainWidget);
    eventInfo->setObjectName("EventInfoWidget");
    mainLayout->addWidget(eventInfo, 1);
    column->addWidget(m_pMainWidget, 1);
    outer->addWidget(widget);

    connect(m_pMaxBtn, &QToolButton::pressed, this, &QAlarmLinkDlg::OnMaxBtnClicked);
    connect(m_pCloseBtn, &QToolButton::pressed, this, &QAlarmLinkDlg::OnCloseClicked);
}

void QAlarmLinkDlg::SetHostObjects(CBrowser *mainPage, Fluxar::IFluxar *library)
{
    if (!mainPage || !library)
        return;
    m_mainPage.SetView(mainPage);
    m_pFluxar = library;
}

void QAlarmLinkDlg::SetMaxSize(int width, int height)
{
    m_nMaxWidth = width;
    m_nMaxHeight = height;
    setMaximumSize(width - 20, height - 20);
}

void QAlarmLinkDlg::InitWebView()
{
    if (m_pOwnPage)
        return;
    m_pOwnPage = new CBrowser(this);
    connect(m_pOwnPage, &CBrowser::sgnCertificateErrorHandler, this, &QAlarmLinkDlg::OnHandleCertificateError);
    connect(m_pOwnPage, &CBrowser::request, this, &QAlarmLinkDlg::OnRPCcall);
    connect(m_pOwnPage, &QWebEngineView::loadProgress, this, &QAlarmLinkDlg::onLoadProcess);
    connect(m_pOwnPage, &QWebEngineView::loadFinished, this, &QAlarmLinkDlg::onLoadFinished);
    m_pOwnPage->setContextMenuPolicy(Qt::NoContextMenu);
    if (auto *column = findChild<QVBoxLayout *>("verticalLayout_2"))
        column->addWidget(m_pOwnPage, 1);
    m_pOwnPage->load(QUrl(LocalConfig::Instance()->GetAlarmUrl()));

    setObjectName("QAlarmLinkDlg");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    SetShowMode(m_nShowMode);
}

void QAlarmLinkDlg::SetToken(const QString &token)
{
    // Handed on to the alarm's video views and event panel once they exist.
    m_strToken = token;
}

void QAlarmLinkDlg::SetZylToken(const QString &zylToken) { m_strZylToken = zylToken; }

void QAlarmLinkDlg::SetEventPanelInfo(const QString &productName) { m_strProductName = productName; }

void QAlarmLinkDlg::SetAlarmLinkDlgInfo(const QJsonObject &message)
{
    // The alarm's channels, records and pictures are taken up by the alarm views once they exist.
    m_alarmMessage = message;
}

void QAlarmLinkDlg::SetShowMode(int mode)
{
    m_nShowMode = mode;
    if (!m_pOwnPage)
        return;
    if (mode == 1) {
        m_pOwnPage->show();
        m_pMainWidget->hide();
        m_pMaxBtn->hide();
        resize(742, 446);
    } else {
        m_pOwnPage->hide();
        m_pMainWidget->show();
        m_pMaxBtn->show();
    }
}

int QAlarmLinkDlg::CurrentLinkPage() const { return m_pStackedWidget->currentIndex(); }

void QAlarmLinkDlg::SwitchLinkPage(int page)
{
    if (page < 0 || page > 2)
        return;
    m_pVideoBtn->setChecked(page == 0);
    m_pRecordBtn->setChecked(page == 1);
    m_pPicBtn->setChecked(page == 2);
    m_pStackedWidget->setCurrentIndex(page);
    if (page == 2)
        update();
}

void QAlarmLinkDlg::ShowStayTopList()
{
    show();
    m_bClosingForLogout = false;
}

void QAlarmLinkDlg::SendToWeb(const QString &text)
{
    if (m_pOwnPage)
        m_pOwnPage->response(text);
}

void QAlarmLinkDlg::CloseDlg()
{
    m_bClosingForLogout = true;
    close();
}

void QAlarmLinkDlg::Reset() { m_alarmMessage = QJsonObject(); }

void QAlarmLinkDlg::closeEvent(QCloseEvent *event)
{
    Reset();
    // The page dims itself while the dialog is up; tell it the dialog is gone (at logout the page
    // goes away anyway).
    if (!m_bClosingForLogout && m_mainPage.View()) {
        const QJsonObject params { { "isClose", true } };
        m_mainPage.Notify("CloseWindowMask", params);
    }
    QWidget::closeEvent(event);
}

void QAlarmLinkDlg::OnNapNavigationBar(bool checked)
{
    Q_UNUSED(checked);
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == "VideoBtn")
        SwitchLinkPage(0);
    else if (name == "RecordBtn")
        SwitchLinkPage(1);
    else if (name == "PicBtn")
        SwitchLinkPage(2);
}

void QAlarmLinkDlg::OnZylTokenChange(QString zylToken) { m_strZylToken = zylToken; }

void QAlarmLinkDlg::onLoadProcess(int progress)
{
    VBL_PROGRESS("process = %d", progress);
    if (progress == 100)
        m_bPageLoaded = true;
}

void QAlarmLinkDlg::onLoadFinished(bool ok)
{
    m_bPageLoaded = true;
    VBL_PROGRESS("loadFinished = %d", ok ? 1 : 0);
}

void QAlarmLinkDlg::OnMaxBtnClicked()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect();
    if (m_pMaxBtn->property("hasMaximized").toBool()) {
        setGeometry(screen.width() / 2 - 372, screen.height() / 2 - 218, kMinWidth, kMinHeight);
    } else {
        const QSize size = maximumSize();
        setGeometry(
            (screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2, size.width(), size.height());
    }
}

void QAlarmLinkDlg::OnGetCloseSound() { emit sgnAlarmMessageDealed(m_alarmMessage.value("messageId").toString()); }

void QAlarmLinkDlg::OnCloseClicked() { close(); }

void QAlarmLinkDlg::OnRPCcall(CBrowser *view, const QString &text)
{
    Q_UNUSED(view);
    QJsonObject call;
    if (PAGELOG_ACCEPT_CALL(text, call))
        RPCCallHandler(call);
}

void QAlarmLinkDlg::RPCCallHandler(QJsonObject &call)
{
    if (PageCall::Take(call).method == QLatin1String("CloseAlarmWebDlg"))
        close();
}

bool QAlarmLinkDlg::OnHandleCertificateError(const QWebEngineCertificateError &error)
{
    // A page whose certificate fails verification is not loaded.
    Q_UNUSED(error);
    return false;
}

void QAlarmLinkDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
