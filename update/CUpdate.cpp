/*
 * Runs the update window through one pass: ask, download, check, unpack, ask again, start the
 * installer. Control moves by signals: a delayed signal starts the transfer, its queued end leads
 * to the signature check, and a zip then goes to the unpack worker while an installer package
 * skips straight to the second question. m_bInstaller picks between these two paths at each later
 * step. The checked bytes stay held in m_package or m_installer until they are used, and the
 * installer is checked again after the second question. The endings of the flow meet in Quit,
 * which sets m_bQuit so that late queued calls return at once.
 */
#include "CUpdate.h"

#include "CCompressClient.h"
#include "CDownloadClient.h"
#include "PackageSignature.h"
#include "TitleBar.h"
#include "UpdateNotice.h"
#include "UpdatePaths.h"
#include "UpdateSettings.h"

#include "platform/HeldProgram.h"
#include "platform/Processes.h"

#include "VogGUI/VogDir.h"
#include "VogGUI/VogTextBrowser.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace Update {

namespace {

constexpr int kSlideIntervalMs = 2000;
constexpr int kSlideCount = 3;
// The spelling is shared with the style sheets: a selector that writes the property differently
// would not match and the background would not change.
const char kBackgroundProperty[] = "backgourndImg";
const char kStopQueryVersion[] = "StopQueryVer";
const char kNotifierProgram[] = "VogMessageNotify.exe";

// A style sheet rule that tests a property is resolved when the widget is polished, so a changed
// property shows only after this round trip.
void Repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Whether the held file has the digest.
bool HasDigest(platform::HeldProgram &file, const QByteArray &expected)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // An empty digest is refused first, so a file without a recorded digest cannot pass. The seek
    // matters because an earlier read may have left the position at the end, where only the empty
    // remainder would be hashed.
    return !expected.isEmpty() && file.Contents().seek(0) && digest.addData(&file.Contents())
        && digest.result() == expected;
}

// Whether every file an unpack wrote into the folder still has the bytes it wrote: the installer reads the
// package's other files once it runs. A name that now is a link, a pipe or another's file is no such file.
bool UnpackedFilesUnchanged(const QString &folder, const CCompressClient::Digests &digests)
{
    // An empty map passes: a package that held only the installer leaves nothing here once the
    // caller has taken that entry out.
    for (auto it = digests.cbegin(); it != digests.cend(); ++it) {
        const auto file = platform::HeldProgram::Open(folder + QLatin1Char('/') + it.key());
        if (!file || !HasDigest(*file, it.value()))
            return false;
    }
    return true;
}

} // namespace

CUpdate::CUpdate(QWidget *parent)
    : QWidget(parent)
    , m_clientProgram(UpdateSettings::ClientProgramName())
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Comes before the rest because the code below looks up titleLayout by name, connects the
    // buttons and cuts the mask from the size set there.
    BuildForm();

    m_pTitleBar = new TitleBar(this);
    m_pTitleBar->SetButtonType(2);
    // The title bar watches this window's events to keep its maximise button in step with the
    // window state.
    installEventFilter(m_pTitleBar);
    connect(m_pTitleBar, &TitleBar::SgnCloseWindow, this, &CUpdate::OnBtnCloseClicked);
    findChild<QHBoxLayout *>(QStringLiteral("titleLayout"))->addWidget(m_pTitleBar);
    m_pTitleBar->SetTitleIcon(QIcon(QStringLiteral("./Skin/%1/update/titleIcon.png").arg(UpdateSettings::SkinPath())));
    m_pTitleBar->SetTitleText(UpdateSettings::LogoName());

    // Despite its name, m_pBtnSkin is the postpone button: it brings the client back and closes
    // the updater.
    connect(m_pBtnSkin, &QPushButton::clicked, this, &CUpdate::OnStartRetailClient);
    connect(m_pBtnUpdate, &QPushButton::clicked, this, &CUpdate::OnStartDownLoad);
    connect(this, &CUpdate::sgnStartDownload, this, &CUpdate::OnStartDownload);
    m_pBackgroundTimer = new QTimer(this);
    m_pBackgroundTimer->setInterval(kSlideIntervalMs);
    connect(m_pBackgroundTimer, &QTimer::timeout, this, &CUpdate::OnChangeBackgroundPic);

    // The object name is also the style sheet's file name, so it has to be set before
    // LoadSkinStyleSheet runs. The properties are set first as well, so the sheet's first
    // application already sees them.
    setObjectName(QStringLiteral("UpdateWidget"));
    setProperty(kBackgroundProperty, QStringLiteral("0"));
    m_pBtnUpdate->setProperty("isMajor", false);

    // This label and the text browser are children of the stacked widget but not pages of it.
    // Changing the page does not hide them, so OnStartDownLoad does that itself.
    m_pContentLabel = new QLabel(tr("Update content"), m_pStacked);
    m_pContentLabel->move(14, 230);
    m_pContentLabel->setMinimumWidth(117);
    m_pVogTextBrowser = new VogGUI::VogTextBrowser(m_pStacked);
    m_pVogTextBrowser->setObjectName(QStringLiteral("m_pVogTextBrowser"));
    m_pVogTextBrowser->setGeometry(14, 260, 650, 120);

    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 6, 6);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    LoadSkinStyleSheet();
}

// The unpack worker has no parent to delete it and may still be running, so destruction goes
// through Quit, which waits for it.
CUpdate::~CUpdate() { Quit(); }

// Builds two pages whose order counts: index 0 asks, index 1 shows progress, and OnStartDownLoad
// switches by index. The widgets on the pages have fixed coordinates meant for the 680 by 480
// window.
void CUpdate::BuildForm()
{
    resize(680, 480);
    setWindowTitle(tr("CUpdate"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *titleLayout = new QHBoxLayout;
    titleLayout->setObjectName(QStringLiteral("titleLayout"));
    titleLayout->setSpacing(0);
    outer->addLayout(titleLayout);
    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout"));
    body->setSpacing(0);
    outer->addLayout(body);

    m_pStacked = new QStackedWidget(this);
    m_pStacked->setObjectName(QStringLiteral("stackedWidget"));
    body->addWidget(m_pStacked);

    auto *askPage = new QWidget;
    askPage->setObjectName(QStringLiteral("page_3"));
    m_pBtnSkin = new QPushButton(tr("Skin"), askPage);
    m_pBtnSkin->setObjectName(QStringLiteral("m_pBtnSkin"));
    m_pBtnSkin->setGeometry(470, 390, 86, 30);
    m_pBtnUpdate = new QPushButton(tr("Update"), askPage);
    m_pBtnUpdate->setObjectName(QStringLiteral("m_pBtnUpdate"));
    m_pBtnUpdate->setGeometry(570, 390, 86, 30);
    m_pStacked->addWidget(askPage);

    auto *progressPage = new QWidget;
    progressPage->setObjectName(QStringLiteral("page_4"));
    auto *container = new QWidget(progressPage);
    container->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    container->setGeometry(60, 320, 561, 80);
    auto *column = new QVBoxLayout(container);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setContentsMargins(0, 0, 0, 10);
    m_pLabUpdate = new QLabel(tr("<html><head/><body><p>downloading...</p></body></html>"), container);
    m_pLabUpdate->setObjectName(QStringLiteral("m_pLabUpdate"));
    m_pLabUpdate->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_pLabProgress = new QLabel(container);
    m_pLabProgress->setObjectName(QStringLiteral("m_pLabProgress"));
    m_pLabProgress->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    row->addWidget(m_pLabUpdate);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_pLabProgress);
    column->addLayout(row);
    m_pProgress = new QProgressBar(container);
    m_pProgress->setObjectName(QStringLiteral("m_pProgress"));
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    column->addWidget(m_pProgress);
    m_pStacked->addWidget(progressPage);
    m_pStacked->setCurrentIndex(0);
}

void CUpdate::LoadSkinStyleSheet()
{
    QString skin = UpdateSettings::SkinPath();
    if (skin.isEmpty())
        skin = QStringLiteral("Nimbrel");
    // With the object name set in the constructor this is UpdateWidget.qss in the skin's folder.
    // If it cannot be opened, m_styleSheet stays empty and the window keeps the default look.
    QFile file(QStringLiteral("%1/Skin/%2/%3.qss").arg(VogGUI::VogDir::GetCurrentPath(), skin, objectName()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    // Text after the first zero byte is dropped, so padding at the end of the file does not reach
    // the style sheet parser.
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    m_styleSheet = QString::fromLatin1(text);
    setStyleSheet(m_styleSheet);
}

void CUpdate::ReloadStyleSheet()
{
    setStyleSheet(m_styleSheet);
    Repolish(this);
}

void CUpdate::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The style sheet's background (chosen by "backgourndImg") is the window's only paint.
    QStyleOption option;
    // A QWidget subclass does not draw a style sheet background by itself; this primitive does it.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// The expected package size in bytes, by which OnUpdateProgress divides. While it is 0 no
// percentage is shown.
void CUpdate::OnGetClientSize(qint64 size) { m_size = size; }

void CUpdate::SetUrl(const QString &url) { m_url = url; }

void CUpdate::SetVersion(const QString &version) { m_version = version; }

void CUpdate::SetDescription(const QString &description)
{
    m_description = description;
    m_pVogTextBrowser->setText(description);
    QTextCursor cursor(m_pVogTextBrowser->document());
    // Runs after setText, which replaces the document and would discard the formats. Each
    // paragraph gets 10 pixels of extra space between its lines; only formats change, so walking
    // the blocks stays valid.
    for (QTextBlock block = m_pVogTextBrowser->document()->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(10, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
    }
}

void CUpdate::SetPid(int pid) { m_pid = pid; }

void CUpdate::SetMajor()
{
    m_pBtnSkin->hide();
    m_pBtnUpdate->setProperty("isMajor", true);
    // The constructor already applied the sheet with isMajor false, so the button has to be
    // polished again.
    Repolish(m_pBtnUpdate);
}

void CUpdate::KillClient() { platform::EndProcess(m_pid, m_clientProgram); }

void CUpdate::OnStartRetailClient()
{
    // A client that is still running is left alone, so postponing does not open a second one.
    // Otherwise it starts in the installation folder with the argument that marks this restart.
    if (!platform::IsProcessRunning(m_pid, m_clientProgram)) {
        const QString folder = VogGUI::VogDir::GetCurrentPath();
        platform::StartDetached(
            folder + QLatin1Char('/') + m_clientProgram, { QLatin1String(kStopQueryVersion) }, folder);
    }
    Quit();
}

void CUpdate::OnStartDownLoad()
{
    m_pContentLabel->hide();
    m_pVogTextBrowser->hide();
    // The slide shown now is 1, and the timer goes on from there; 0 is the background of the
    // asking page.
    m_slide = 1;
    setProperty(kBackgroundProperty, QStringLiteral("1"));
    ReloadStyleSheet();
    m_pStacked->setCurrentIndex(1);
    m_pProgress->setValue(0);
    m_pLabProgress->setText(QStringLiteral("0%"));
    KillClient();
    m_pBackgroundTimer->start();
    // The short delay returns to the event loop first, so the progress page can be painted before
    // the transfer begins. The signal takes a non-const reference, and the slot runs directly on
    // m_url.
    QTimer::singleShot(100, this, [this] { emit sgnStartDownload(m_url); });
}

void CUpdate::OnStartDownload(QString &strUrl)
{
    // The window may have been closed during the delay before this call.
    if (m_bQuit || strUrl.isEmpty())
        return;
    // The text is looked for anywhere in the address and with exact case, so "setup.exe?id=1" also
    // counts as an installer. The choice sets the suffix of the package path and skips unpacking.
    if (strUrl.contains(QLatin1String(".exe")))
        m_bInstaller = true;
    // Created and connected once, as connecting again would deliver each report twice.
    if (!m_pDownloadClient) {
        m_pDownloadClient = new CDownloadClient(this);
        connect(m_pDownloadClient, &CDownloadClient::SignalDownloadProgress, this, &CUpdate::OnUpdateProgress);
        // This connection is direct, so OnDownloadFailed, and the Quit in it, run while the client
        // is still emitting.
        connect(m_pDownloadClient, &CDownloadClient::SgnDownloadError, this, &CUpdate::OnDownloadFailed);
        connect(m_pDownloadClient, &CDownloadClient::SignalFinishDownload, this, &CUpdate::OnFinishDownload,
            Qt::QueuedConnection);
    }
    m_received = 0;
    m_name = GetPackageName(strUrl);
    m_pDownloadClient->Start(strUrl);
}

void CUpdate::OnChangeBackgroundPic()
{
    // OnStartDownLoad leaves m_slide at 1, so the ticks show 2, then 3. At 3 the counter returns
    // to 0 and the next tick shows 1, giving 1, 2, 3, 1 and so on.
    const int value = m_slide + 1;
    m_slide += 1;
    setProperty(kBackgroundProperty, QString::number(value));
    ReloadStyleSheet();
    if (m_slide == kSlideCount)
        m_slide = 0;
}

void CUpdate::OnBtnCloseClicked()
{
    if (ShowNotice(tr("Be sure give up to update?")) == kConfirm)
        Quit();
}

void CUpdate::OnUpdateProgress(qint64 bytes)
{
    // Each report carries the bytes that are new since the last one, so they are summed. With
    // m_size 2000, reports of 300 and 200 give 500 * 100 / 2000 = 25 percent.
    m_received += bytes;
    if (m_size == 0)
        return;
    const qint64 percent = m_received * 100 / m_size;
    m_pLabProgress->setText(QString::number(percent) + QLatin1Char('%'));
    // Past 100 (more bytes than announced) the bar keeps its last valid value.
    if (percent >= 0 && percent <= 100)
        m_pProgress->setValue(int(percent));
}

void CUpdate::OnFinishDownload()
{
    if (m_bQuit || !m_pDownloadClient)
        return;
    // Nothing is unpacked or offered for starting before this succeeds; a failure ends the update.
    if (!TakeSignedPackage()) {
        ShowNotice(tr("Update failed! "));
        Quit();
        return;
    }
    // An installer package has nothing to unpack, so it joins the zip path at the question.
    if (m_bInstaller) {
        OnFinishCompress();
        return;
    }
    m_pLabProgress->setText(tr("UnCompressing..."));
    if (!m_pCompressClient) {
        m_pCompressClient = new CCompressClient;
        // Queued, so the window is touched on its own thread and not on the worker's.
        connect(m_pCompressClient, &CCompressClient::SignalFinishCompress, this, &CUpdate::OnFinishCompress,
            Qt::QueuedConnection);
        connect(m_pCompressClient, &CCompressClient::SignalCompressFailed, this, &CUpdate::OnCompressFailed,
            Qt::QueuedConnection);
    }
    m_pCompressClient->SetFileName(m_name);
    // The worker gets a bare pointer while the window keeps ownership. m_package must therefore
    // outlive the run, which is why Quit waits for the thread before it resets the copy.
    m_pCompressClient->SetPackage(m_package.get());
    m_pCompressClient->start(QThread::InheritPriority);
}

bool CUpdate::TakeSignedPackage()
{
    // Kept in the window because an installer package is verified a second time just before it
    // starts.
    m_signature = m_pDownloadClient->Signature();
    const QString key = UpdateSettings::PublisherKeyPath();
    m_package = PackageSignature::PrivateCopy(
        GetPackagePath(m_name, m_bInstaller ? QStringLiteral("exe") : QStringLiteral("zip")));
    if (!m_package)
        return false;
    if (!m_bInstaller)
        return PackageSignature::Verify(*m_package, m_signature, key);
    // Held by the name it was just given, and checked through what is held: a file that took the
    // name in between fails the check. The copy's own handle goes (a temporary file keeps it open for
    // writing until it is deleted), as nothing may have a program open for writing when it starts.
    m_heldCopy = m_package->fileName();
    m_installer = platform::HeldProgram::Open(m_heldCopy);
    // Must come before the reset, which would otherwise delete the file. From here on m_heldCopy
    // is what Quit uses to remove it, also when the check below fails.
    m_package->setAutoRemove(false);
    m_package.reset();
    return m_installer && PackageSignature::Verify(m_installer->Contents(), m_signature, key);
}

void CUpdate::OnDownloadFailed(QString &strError)
{
    ShowNotice(tr("Update failed, error Type:") + strError);
    Quit();
}

void CUpdate::OnFinishCompress()
{
    if (m_bQuit)
        return;
    if (!m_bInstaller) {
        m_pLabProgress->setText(tr("Finish unCompressing"));
        // Only the download goes; the checked copy the unpack read is a separate file, held by
        // m_package.
        QFile::remove(GetPackagePath(m_name, QStringLiteral("zip")));
        HoldUnpackedInstaller();
    }
    if (ShowNotice(tr("Be sure overlay install?")) == kConfirm)
        StartInstaller();
    Quit();
}

void CUpdate::HoldUnpackedInstaller()
{
    // The package's files are in the updater's own folder, never one named from the package address.
    const QString folder = m_pCompressClient ? m_pCompressClient->UnpackedFolder() : QString();
    // An empty name and a failed open are told apart later: without a name StartInstaller sets
    // exit code -1, while a name without a held file gives the failure notice.
    m_installerName = folder.isEmpty() ? QString() : FindFirstExe(folder);
    if (!m_installerName.isEmpty())
        m_installer = platform::HeldProgram::Open(folder + QLatin1Char('/') + m_installerName);
}

bool CUpdate::InstallerStillChecked()
{
    if (!m_installer)
        return false;
    if (m_bInstaller)
        return PackageSignature::Verify(m_installer->Contents(), m_signature, UpdateSettings::PublisherKeyPath());
    if (!m_pCompressClient)
        return false;
    // The installer as it is held, whatever has its name by now; the other files by their names, as the
    // installer will open them.
    CCompressClient::Digests others = m_pCompressClient->WrittenDigests();
    // Taken out of the map because the installer is checked through its held file, not by name. If
    // the unpack recorded no such name, the digest is empty and HasDigest refuses it.
    const QByteArray installer = others.take(m_installerName);
    return HasDigest(*m_installer, installer) && UnpackedFilesUnchanged(m_pCompressClient->UnpackedFolder(), others);
}

void CUpdate::EndNotifier()
{
    // The notification program of this installation, whose file the installer replaces; a
    // program of the same name elsewhere is none of the updater's business.
    const QString notifier = platform::NativeProgramName(QLatin1String(kNotifierProgram));
    const QString notifierPath
        = QFileInfo(VogGUI::VogDir::GetCurrentPath() + QLatin1Char('/') + notifier).canonicalFilePath();
    const QList<qint64> notifiers = platform::FindProcessesByName(notifier);
    for (qint64 pid : notifiers) {
        // A canonical path is empty for a file that does not exist. Without the first test, a
        // missing notifier and a process whose path cannot be read would compare equal, and a
        // foreign process would be ended.
        if (!notifierPath.isEmpty() && QFileInfo(platform::ProgramFilePath(pid)).canonicalFilePath() == notifierPath) {
            platform::EndProcess(pid, notifier);
            break;
        }
    }
}

void CUpdate::StartInstaller()
{
    EndNotifier();
    // A zip package without a program inside is reported through the exit code alone, with no
    // notice.
    if (!m_bInstaller && m_installerName.isEmpty()) {
        m_exitCode = -1;
        return;
    }
    // The question may have been open for a long time: the held file is checked again just before
    // it starts, and what starts is that file, whatever has its name by now.
    if (!InstallerStillChecked() || !m_installer->StartDetached({}, VogGUI::VogDir::GetCurrentPath())) {
        ShowNotice(tr("Update failed! "));
        return;
    }
    // The copy stays for the installer, which may read itself again after it started.
    m_heldCopy.clear();
}

void CUpdate::OnCompressFailed()
{
    if (m_bQuit)
        return;
    ShowNotice(tr("Update failed! "));
    Quit();
}

// Can be called more than once, and the destructor does so after an ordinary close: each pointer
// is cleared once released, so a repeat finds nothing left to stop.
void CUpdate::Quit()
{
    m_bQuit = true;
    m_pBackgroundTimer->stop();
    if (m_pDownloadClient) {
        m_pDownloadClient->Abort();
        // A failure reaches the window from inside the client's own handler.
        m_pDownloadClient->deleteLater();
        m_pDownloadClient = nullptr;
    }
    if (m_pCompressClient) {
        // Blocks the window until the unpack ends, since a QThread must not be deleted while it
        // runs.
        m_pCompressClient->wait();
        delete m_pCompressClient;
        m_pCompressClient = nullptr;
    }
    // Empty after a successful start, so the copy is removed only when its installer was not
    // started.
    if (!m_heldCopy.isEmpty())
        QFile::remove(m_heldCopy);
    m_heldCopy.clear();
    m_installer.reset();
    m_package.reset();
    close();
}

} // namespace Update
