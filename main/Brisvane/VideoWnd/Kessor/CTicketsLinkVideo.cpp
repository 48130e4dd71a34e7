#include "VideoWnd/Kessor/CTicketsLinkVideo.h"

#include "Browser/CBrowser.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SkinStyleSheet.h"
#include "Fluxar/Fluxar.h"
#include "VideoWnd/Kessor/PosLinkManager.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QUrlQuery>
#include <QWindow>
#include <QtPlatformHeaders/QXcbWindowFunctions>

namespace {
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
}

CTicketsLinkVideo::CTicketsLinkVideo(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::Window)
{
    BuildForm();
    setWindowFlags(windowFlags() | Qt::Tool);
    SetTitle(tr("TicketDetaileInfo"));
    setFixedSize(955, 503);
    m_pVideoArea->setFixedSize(632, 457);
    setObjectName("Kessor/CTicketsLinkVideo");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    m_strPlatformUrl = LocalConfig::Instance()->GetPlatformUrl();
}

CTicketsLinkVideo::~CTicketsLinkVideo()
{
    if (m_pLinkView) {
        m_pLinkView->DestroyAllVideoPlay();
        // The library must not call a view that is going away.
        if (m_pFluxar)
            m_pFluxar->RemoveMediaObserver(m_pLinkView);
        delete m_pLinkView;
        m_pLinkView = nullptr;
    }
    delete m_pForm;
}

void CTicketsLinkVideo::BuildForm()
{
    QWidget *central = GetCentralWidget();
    m_pForm = new QWidget(central);
    if (m_pForm->objectName().isEmpty())
        m_pForm->setObjectName("TicketDetaile");
    m_pForm->resize(966, 503);
    m_pForm->setMaximumSize(966, 503);
    auto *outer = new QHBoxLayout(m_pForm);
    outer->setObjectName("horizontalLayout");
    outer->setContentsMargins(0, 0, 0, 0);
    auto *linkWidget = new QWidget(m_pForm);
    linkWidget->setObjectName("Poslinkwgt");
    linkWidget->setMinimumSize(955, 457);
    linkWidget->setMaximumSize(955, 457);
    outer->addWidget(linkWidget);
    auto *inner = new QHBoxLayout(linkWidget);
    inner->setObjectName("horizontalLayout_2");
    inner->setContentsMargins(0, 0, 0, 0);
    m_pVideoArea = new QWidget(linkWidget);
    m_pVideoArea->setObjectName("TicketLinkVideo");
    m_pVideoArea->setMaximumSize(632, 457);
    inner->addWidget(m_pVideoArea);
    m_pTicketInfo = new CBrowser(linkWidget);
    m_pTicketInfo->setObjectName("TicketInfo");
    m_pTicketInfo->setMaximumSize(312, 469);
    inner->addWidget(m_pTicketInfo);
    AddCentralWidget(m_pForm);
}

void CTicketsLinkVideo::SetMediaLibrary(Fluxar::IFluxar *library, const QString &zylToken)
{
    // The playback takes the login session's token of its moment, not this one.
    Q_UNUSED(zylToken);
    if (!library)
        return;
    m_pFluxar = library;
}

void CTicketsLinkVideo::CreateLinkView()
{
    if (m_pLinkView)
        return;
    m_pLinkView = new PosLinkManager(m_pVideoArea, nullptr);
    m_pLinkView->SetSplit(1, true);
    m_pLinkView->resize(m_pVideoArea->size());
    m_pLinkView->SetDialogMode();
    m_pLinkView->SetPlaybarVisible(false);
    m_pLinkView->CreatePlayWnds(1, false);
    m_pLinkView->SetMediaLibrary(m_pFluxar);
    m_pLinkView->SetModuleType(8);
}

QString CTicketsLinkVideo::ReceiptUrl(const QString &platformUrl, const QString &id)
{
    // The id goes into the page's hash route; encoded so that it stays one value.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::fromLatin1(QUrl::toPercentEncoding(id)));
    return platformUrl + QStringLiteral("/device/#/client/receiptDetail?") + query.toString(QUrl::FullyEncoded);
}

void CTicketsLinkVideo::LoadReceipt(const QString &id)
{
    const QString url = ReceiptUrl(m_strPlatformUrl, id);
    if (!PlatformOrigin::IsPlatformUrl(url)) {
        qWarning("receipt page not loaded: not on the platform");
        return;
    }
    m_pTicketInfo->load(QUrl(url));
    m_pTicketInfo->show();
}

int CTicketsLinkVideo::PlayTicket(const RecordLinkInfo &ticket)
{
    if (!m_pLinkView)
        return -1;
    m_pLinkView->SetRecordLinkInfo(0, ticket, LoginSession::Instance()->GetZylToken());
    const QDateTime t = QDateTime::fromString(ticket.time, kTimeFormat);
    m_pLinkView->PosLinkQueryRecordInfo(0, t, 1, ticket.seconds);
    m_pLinkView->LayoutPlayWnds(m_pLinkView->GetVideoAreaRect(true), -1);
    m_pLinkView->SetActiveWnd(0, true);
    return 0;
}

void CTicketsLinkVideo::OnCloseBtmClicked() { emit sgnDlgClose(); }

void CTicketsLinkVideo::resizeEvent(QResizeEvent *event)
{
    // The kit dialog's own resize handling does not suit the fixed form.
    QWidget::resizeEvent(event);
}

void CTicketsLinkVideo::showEvent(QShowEvent *event)
{
    // Not centred by the dialog base: the window manager places it, as a dialog over the main
    // window. A tool window is one it places where it finds room, at the screen's edge or over
    // the main window's title bar; this window tells it first that it is a dialog (the window
    // exists by now and is mapped after this event).
    Q_UNUSED(event);
    if (QWindow *window = windowHandle())
        QXcbWindowFunctions::setWmWindowType(window, QXcbWindowFunctions::Dialog);
}
