#include "Browser/CBrowser.h"

#include "Browser/CWebChannelServer.h"
#include "Browser/PageLog.h"
#include "Browser/WebPage.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "platform/Platform.h"
#include "vbl/DPrintLog.h"

#include <QDir>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>

namespace {

// The zoom range the engine accepts; anything outside leaves the page at 100 %.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 5.0;
constexpr int kReloadAfterCrashMs = 1000;

} // namespace

CBrowser::CBrowser(QWidget *parent)
    : QWebEngineView(parent)
{
    m_pChannel = new QWebChannel(this);
    m_pServer = new CWebChannelServer(this);
    m_pChannel->registerObject(QStringLiteral("server"), m_pServer);

    m_pPage = new WebPage(this);
    m_pProfile = m_pPage->profile();
    m_pProfile->setHttpAcceptLanguage(AcceptLanguageFor(LocalConfig::Instance()->GetLanguage()));

    setPage(m_pPage);
    m_pPage->setWebChannel(m_pChannel);
    m_pPage->setBackgroundColor(QColor(0, 0, 0, 0));
    // The mask rectangles the pages send are scaled by the same factor (video views, wall).
    const double zoom = UserSettings::Instance()->GetWebInfo().zoomFactor;
    if (zoom >= kMinZoom && zoom <= kMaxZoom)
        m_pPage->setZoomFactor(zoom);

    connect(m_pPage, &WebPage::sgnCertificateErrorHandler, this, &CBrowser::sgnCertificateErrorHandler);
    setContextMenuPolicy(Qt::NoContextMenu);

    RecordWebCacheFolder();

    connect(this, &QWebEngineView::renderProcessTerminated, this, &CBrowser::OnRenderProcessTerminated);
}

CBrowser::~CBrowser()
{
    // Detach the channel from the page before it goes: the page outlives this destructor.
    if (m_pPage)
        m_pPage->setWebChannel(nullptr);
    delete m_pServer.data();
    delete m_pChannel;
    m_pChannel = nullptr;
}

CWebChannelServer *CBrowser::Server() const { return m_pServer.data(); }

void CBrowser::SetDropEnabled(bool enabled) { m_bDropEnabled = enabled; }

QString CBrowser::AcceptLanguageFor(const QString &language)
{
    if (language == QLatin1String("en"))
        return QStringLiteral("en-US,en;q=0.9");
    return QStringLiteral("zh-CN,zh;q=0.9");
}

QString CBrowser::WebCacheFolderOf(const QString &cachePath, const QString &program)
{
    QString folder = cachePath;
    const int at = program.isEmpty() ? -1 : folder.lastIndexOf(program, -1, Qt::CaseSensitive);
    if (at >= 0)
        folder.truncate(at);
    return QDir::toNativeSeparators(folder);
}

void CBrowser::RecordWebCacheFolder()
{
    const QString cachePath = m_pProfile->cachePath();
    VBL_PROGRESS("cachePath[%s]", cachePath.toLocal8Bit().constData());
    const QString program = LocalConfig::Instance()->GetProgram();
    platform::WriteUserValue(program, QStringLiteral("cachePath"), WebCacheFolderOf(cachePath, program));
}

void CBrowser::response(const QString &text)
{
    if (const auto line = PageLog::ResponseLine(text, UserSettings::Instance()->IsWebDebug()))
        VBL_PROGRESS("%s", line->constData());
    if (m_pServer)
        emit m_pServer->RPCNotify(text);
}

void CBrowser::OnRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus terminationStatus, int exitCode)
{
    VBL_PROGRESS(
        "QtWebEngineProcess.exe is crash : terminationStatus[%d],exitCode[%d]", int(terminationStatus), exitCode);
    if (terminationStatus != QWebEnginePage::NormalTerminationStatus)
        QTimer::singleShot(kReloadAfterCrashMs, this, &QWebEngineView::reload);
}

void CBrowser::dropEvent(QDropEvent *event)
{
    if (m_bDropEnabled) {
        QWebEngineView::dropEvent(event);
        return;
    }
    // Swallowed: the engine would otherwise open the dropped file in place of the page. Its
    // drag, entered earlier, is ended so the page does not keep waiting for a drop.
    event->ignore();
    QDragLeaveEvent leave;
    QWebEngineView::dragLeaveEvent(&leave);
}
