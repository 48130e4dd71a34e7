/*
 * Shows a web page in a frameless dialog and passes its messages on. Calls from the page go
 * through OnRPCcall to RPCCallHandler, where the mode from SetDlgMode decides which methods count.
 * Picture data goes through m_reply to the view given to SetReplyView, whereas SendToWeb writes to
 * the dialog's own page. The close button only notifies that page; hiding follows when the page
 * calls back.
 */
#include "PublicManager/QWebDlg.h"

#include "Browser/PageLog.h"

#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "CommonModule/FramelessHelper.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"
#include "vbl/DPrintLog.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 33;

} // namespace

QWebDlg::QWebDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);

    m_pFramelessHelper = new FramelessHelper(this);
    m_pFramelessHelper->AttachWidget(this);
    FramelessHelper::SetTitleHeight(kTitleHeight);
    m_pFramelessHelper->SetMovable(true);
    m_pFramelessHelper->SetResizable(false);
    m_pFramelessHelper->SetMoveRubberBand(false);
    m_pFramelessHelper->SetResizeRubberBand(false);

    m_pBaseWidget = new QWidget(this);
    m_pBaseWidget->setObjectName("m_pBaseWidget");
    pTitleWidget = new QWidget(m_pBaseWidget);
    pTitleWidget->setObjectName("pTitleWidget");
    pTitleLab = new QLabel(pTitleWidget);
    pTitleLab->setObjectName("pTitleLab");
    pCloseBtn = new QToolButton(pTitleWidget);
    pCloseBtn->setObjectName("pCloseBtn");
    pCloseBtn->setToolTip(tr("close"));
    pWebView = new CBrowser(this);
    pWebView->setObjectName("pWebView");

    m_pTitleLayout = new QHBoxLayout(pTitleWidget);
    m_pTitleLayout->setContentsMargins(10, 0, 6, 0);
    m_pTitleLayout->addWidget(pTitleLab, 1);
    m_pTitleLayout->addWidget(pCloseBtn);

    m_pBaseLayout = new QVBoxLayout(m_pBaseWidget);
    m_pBaseLayout->setContentsMargins(0, 0, 0, 0);
    m_pBaseLayout->setSpacing(0);
    m_pBaseLayout->addWidget(pTitleWidget);
    // The one-pixel margin leaves room for the base widget's background to show as a border round
    // the page.
    auto *viewLayout = new QHBoxLayout;
    viewLayout->setContentsMargins(1, 1, 1, 1);
    viewLayout->addWidget(pWebView);
    m_pBaseLayout->addLayout(viewLayout, 1);

    // Connected before the load, so that a call made while the page is loading is not missed.
    connect(pWebView, &CBrowser::sgnCertificateErrorHandler, this, &QWebDlg::OnHandleCertificateError);
    connect(pWebView, &CBrowser::request, this, &QWebDlg::OnRPCcall);
    connect(pCloseBtn, &QToolButton::clicked, this, &QWebDlg::OnHideDlig);

    // The address is read once, here; a later change of the setting does not reach an existing
    // dialog.
    pWebView->load(QUrl(LocalConfig::Instance()->GetWebDlgUrl(), QUrl::TolerantMode));

    m_pMainLayout = new QVBoxLayout(this);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->addWidget(m_pBaseWidget);
    setObjectName("QWebDlg");

    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QWebDlg::~QWebDlg() = default;

void QWebDlg::SetTitle(const QString &title) { pTitleLab->setText(title); }

void QWebDlg::SetReplyView(CBrowser *view) { m_reply.SetView(view); }

CBrowser *QWebDlg::GetWebView() const { return pWebView; }

void QWebDlg::SendToWeb(const QString &text)
{
    if (pWebView)
        pWebView->response(text);
}

void QWebDlg::SetTitleHidden(bool hidden)
{
    // Kept apart from the widget's visibility, which is also false while the whole dialog is
    // hidden.
    m_bTitleHidden = hidden;
    pTitleWidget->setVisible(!hidden);
    // Without the title there is no strip to drag the window by, so moving goes off and on with
    // it.
    m_pFramelessHelper->SetMovable(!hidden);
}

bool QWebDlg::IsTitleHidden() const { return m_bTitleHidden; }

void QWebDlg::SetDlgMode(int mode) { m_nMode = mode; }

int QWebDlg::GetDlgMode() const { return m_nMode; }

void QWebDlg::SendClearPicData()
{
    QJsonObject params;
    params.insert("isClear", true);
    // m_reply only composes the text here; it is sent to the dialog's own page, not to the reply
    // view.
    SendToWeb(m_reply.Notice(QStringLiteral("ClearPicData"), &params));
}

bool QWebDlg::OnHandleCertificateError(const QWebEngineCertificateError &)
{
    // The dialog's page never loads from a server whose certificate fails.
    return false;
}

void QWebDlg::OnRPCcall(CBrowser *, const QString &text)
{
    QJsonObject call;
    if (PAGELOG_ACCEPT_CALL(text, call))
        RPCCallHandler(call);
}

void QWebDlg::RPCCallHandler(const QJsonObject &call)
{
    // Take needs an object it may change, and the argument is const.
    QJsonObject members = call;
    const PageCall::Call taken = PageCall::Take(members);
    const QString &method = taken.method;
    // Parameters that are not an object become an empty one, so the lookups below find no members.
    const QJsonObject params = taken.params.toObject();

    // Methods of the other mode are ignored without an answer: CloseEditDlg in MessageMode, for
    // example, does not hide the dialog.
    if (m_nMode == MessageMode) {
        if (method == QLatin1String("MessageToClient")) {
            // Hidden first, so that a directly connected slot already finds the dialog off the
            // screen.
            hide();
            emit sgnSendMessageInfo(PageCall::IntOf(params, "type"), PageCall::TextOf(params, "id"));
        }
    } else if (m_nMode == EditPictureMode) {
        if (method == QLatin1String("GetEditPicData")) {
            SendEditPicData(params);
        } else if (method == QLatin1String("CloseEditDlg")) {
            hide();
            // Done once hidden, so the next show is not modal unless the owner asks for it again.
            setModal(false);
        }
    }
}

void QWebDlg::SendEditPicData(const QJsonObject &params)
{
    const QString imgPath = PageCall::TextOf(params, "imgPath");
    VBL_PROGRESS("strimgPath=%s\n", imgPath.toUtf8().constData());
    if (!m_reply.View())
        return;

    QJsonObject reply;
    // Members are copied by name, so a new one reaches the reply view only if it is added here.
    // The texts share this loop; channelID is a number and goes separately.
    for (const char *key : { "picData", "deviceID", "devName", "channelName", "shopId", "shopName", "editType" })
        reply.insert(QLatin1String(key), PageCall::TextOf(params, key));
    reply.insert("imgPath", imgPath);
    reply.insert("channelID", PageCall::IntOf(params, "channelID"));
    m_reply.Notify(QStringLiteral("SendEditPicData"), reply);
}

void QWebDlg::OnHideDlig()
{
    // The dialog stays visible after this; in EditPictureMode it is the page's CloseEditDlg that
    // hides it.
    SendClearPicData();
    VBL_PROGRESS("webdlg send quit cmd!");
}

void QWebDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
