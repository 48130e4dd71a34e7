/*
 * Builds a page with two tab buttons above a downloading list and a finished list, and joins them
 * by signals. The constructor only lays out the widgets; Init makes the connections, so a request
 * signalled before Init reaches no list. After that a request goes straight to the downloading
 * list, whose finish signals go straight to the finished list, and the counts of both come back
 * here as button texts. The media library and the product name are kept here and passed down to
 * the lists.
 */
#include "DownCenter/QDownloadCenter.h"

#include "CommonModule/SkinStyleSheet.h"
#include "DownCenter/CDownloadManager.h"
#include "DownCenter/QDownloadDoneWidget.h"
#include "DownCenter/QDownloadingWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The number is shown up to 99: a count of 99 gives "Done 99", and 100 gives "Done 99+".
QString CounterText(const QString &label, int count)
{
    return count >= 100 ? label + " 99+" : label + QString(" %1").arg(count);
}
} // namespace

QDownloadCenter::QDownloadCenter(QWidget *parent, int watchdogMs, int pictureStallMs)
    : QWidget(parent)
{
    setWindowTitle(tr("QDownloadCenter"));
    resize(842, 735);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *tabBar = new QWidget(this);
    tabBar->setObjectName("wgtTabBar");
    tabBar->setMinimumSize(0, 45);
    tabBar->setMaximumSize(16777215, 45);
    tabBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *tabLayout = new QHBoxLayout(tabBar);
    tabLayout->setObjectName("horizontalLayout_3");
    tabLayout->setSpacing(40);
    tabLayout->setContentsMargins(20, 4, 10, 1);
    m_pBtnDownloading = new QPushButton(tr("Downloading"), tabBar);
    m_pBtnDownloading->setObjectName("btnDownloading");
    m_pBtnDownloading->setMinimumSize(70, 40);
    m_pBtnDownloading->setMaximumSize(70, 40);
    m_pBtnDone = new QPushButton(tr("Done"), tabBar);
    m_pBtnDone->setObjectName("btnDone");
    m_pBtnDone->setMinimumSize(75, 40);
    m_pBtnDone->setMaximumSize(72, 40);
    tabLayout->addWidget(m_pBtnDownloading);
    tabLayout->addWidget(m_pBtnDone);
    tabLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(tabBar);

    auto *lists = new QWidget(this);
    lists->setObjectName("widget");
    auto *listLayout = new QHBoxLayout(lists);
    listLayout->setObjectName("horizontalLayout");
    // With a null engine the list takes the shared CDownloadManager instance, so the watchdog
    // interval set below applies to that instance.
    m_pDownloading = new QDownloadingWidget(lists, nullptr, pictureStallMs);
    m_pDownloading->setObjectName("wgtDownloading");
    m_pDownloading->Engine()->SetWatchdogInterval(watchdogMs);
    m_pDone = new QDownloadDoneWidget(lists);
    m_pDone->setObjectName("wgtDone");
    listLayout->addWidget(m_pDownloading);
    listLayout->addWidget(m_pDone);
    layout->addWidget(lists, 1);
}

QDownloadCenter::~QDownloadCenter() = default;

// A null library is ignored and the earlier pointer stays; ReleaseMediaLibrary is the way to clear
// it.
void QDownloadCenter::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library)
        return;
    m_pFluxar = library;
    m_pDownloading->SetMediaLibrary(library);
}

void QDownloadCenter::ReleaseMediaLibrary()
{
    m_pDownloading->ReleaseMediaLibrary();
    m_pFluxar = nullptr;
}

// Call it once. The connections are not unique ones, so a second call would double them and each
// request would be added twice.
void QDownloadCenter::Init()
{
    m_bInited = true;
    // Checkable has to come first, because setChecked does nothing on a button that is not
    // checkable.
    m_pBtnDownloading->setCheckable(true);
    m_pBtnDownloading->setChecked(true);
    m_pBtnDone->setCheckable(true);
    connect(m_pBtnDownloading, &QPushButton::clicked, this, &QDownloadCenter::OnBtnDownloadingClicked);
    connect(m_pBtnDone, &QPushButton::clicked, this, &QDownloadCenter::OnBtnDownloadDoneClicked);
    // The slots are called directly to set the first state: the downloading list is shown and both
    // buttons read 0 before any list has reported a count.
    OnBtnDownloadingClicked();
    OnDoneItemNumChanged(0);
    OnDownloadingItemNumChanaged(0);

    connect(m_pDone, &QDownloadDoneWidget::sgnDoneItemNumChanged, this, &QDownloadCenter::OnDoneItemNumChanged);
    connect(m_pDownloading, &QDownloadingWidget::sgnDownloadingItemNumChanaged, this,
        &QDownloadCenter::OnDownloadingItemNumChanaged);
    DownloadInfo::RegisterMetaType();
    connect(
        m_pDownloading, &QDownloadingWidget::sgnDownloadFinished, m_pDone, &QDownloadDoneWidget::OnDownloadFinished);
    connect(this, &QDownloadCenter::sgnAddDownloadTask, m_pDownloading, &QDownloadingWidget::OnAddDownloadTask);
    DownloadPicInfo::RegisterMetaType();
    connect(this, &QDownloadCenter::sgnAddPicDownloadTask, m_pDownloading, &QDownloadingWidget::OnAddPicDownloadTask);
    connect(m_pDownloading, &QDownloadingWidget::sgnPicDownloadFinished, m_pDone,
        &QDownloadDoneWidget::OnPicDownloadFinished);

    // The object name is the key under which the style sheet is read, so it is set first. An empty
    // sheet leaves the present style as it is.
    setObjectName("QDownloadCenter");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

// The finished list reports its own zero, but that signal arrives only after Init; the direct call
// sets the button text in either case.
void QDownloadCenter::Reset()
{
    m_pDownloading->Reset();
    m_pDone->Reset();
    OnDoneItemNumChanged(0);
}

void QDownloadCenter::SetProductName(const QString &name)
{
    m_strProductName = name;
    m_pDownloading->SetProductName(name);
    m_pDone->SetProductName(name);
}

void QDownloadCenter::OnBtnDownloadingClicked()
{
    m_pDownloading->show();
    m_pDone->hide();
    m_pBtnDone->setChecked(false);
}

void QDownloadCenter::OnBtnDownloadDoneClicked()
{
    m_pDownloading->hide();
    m_pDone->show();
    m_pBtnDownloading->setChecked(false);
}

void QDownloadCenter::OnDoneItemNumChanged(int count) { m_pBtnDone->setText(CounterText(tr("Done"), count)); }

void QDownloadCenter::OnDownloadingItemNumChanaged(int count)
{
    m_pBtnDownloading->setText(CounterText(tr("Downloading"), count));
}
