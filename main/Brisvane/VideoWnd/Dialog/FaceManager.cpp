/*
 * Runs a face view with two modal dialogs, snap and match, each showing a web page of its own. The
 * view passes messages between its main page and the dialog pages: OnFaceManagerRPCCallHandler
 * opens, fills and sizes the dialogs, while DlgRPCCallHandler takes the dialog pages' calls and
 * forwards list requests to the main page. Notices to a dialog page go through SendToDialogPage,
 * which drops them until the page has been given an address, so a dialog must be opened before it
 * can be filled.
 */
#include "VideoWnd/Dialog/FaceManager.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageListenerProbe.h"
#include "Browser/PageLog.h"
#include "Browser/PageRouter.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SkinStyleSheet.h"
#include "PublicManager/NVogDialog.h"
#include "VideoWnd/PictureDecryption.h"
#include "vbl/DPrintLog.h"

#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The texts fill LogTexts by position, so their order matters. The first has three %s places and
// the third has two; a changed text must keep them.
const PictureDecryption::LogTexts kDialogDecodePicLog {
    "1: FaceManager facemanger DecryptPictrue  Pictrue snapId[%s] diviceId[%s] module[%s]",
    "2: FaceManager get source facemanger Pictrue",
    "DecryptPictrue  failed Pictrue snapId[%s] diviceId[%s] ",
    "3: FaceManager After Decrypt Pictrue",
    "4: FaceManager After Decrypt Pictrue to base64",
    " 5:FaceManager  make string ",
    " 6:FaceManager response pictrue ",
    " 7:FaceManager Delete decryptPicData ",
};

const char kPageStyleSheet[] = "QWidget{background:rgb(240,240,240);}";

} // namespace

FaceManager::FaceManager(QWidget *parent, CBrowser *page, int module)
    // Built as a view of module 0: its custom split dialog and its layouts keep the first split
    // table after the module number changes.
    : VideoManager(parent, page, 0)
{
    SetModuleType(module);
    SetViewName("faceCompare");
    setObjectName("FaceManager");
    m_pSnapDlg = BuildDialog("pBgSnapDlgWidget", m_pSnapPage, &FaceManager::OnSendSnapPicDlgToWebCmd);
    m_pMatchDlg = BuildDialog("pBgMatchDlgWidget", m_pMatchPage, &FaceManager::OnSendMatchPicDlgToWebCmd);
    // A direct connection, so the handler has finished before the emitting code goes on.
    connect(this, &VideoManager::sgnFacePicInfo, this, &FaceManager::OnFaceManagerRPCCallHandler, Qt::DirectConnection);
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

FaceManager::~FaceManager()
{
    // The dialogs and their pages go while the view can still take their signals.
    delete m_pSnapDlg;
    // The page is a child inside the dialog and is deleted with it, so both pointers are cleared
    // together; the page and dialog checks in the handlers test for null.
    m_pSnapDlg = nullptr;
    m_pSnapPage = nullptr;
    delete m_pMatchDlg;
    m_pMatchDlg = nullptr;
    m_pMatchPage = nullptr;
}

// Makes one hidden modal dialog around a new page; the dialog is the result and the page is handed
// back through the reference. The view is the dialog's parent, and onClose runs when the dialog
// signals that it is being closed.
NVogDialog *FaceManager::BuildDialog(const char *widgetName, CBrowser *&page, void (FaceManager::*onClose)())
{
    auto *dialog = new NVogDialog(this, 1);
    connect(dialog, &NVogDialog::sgnCloseDlg, this, onClose);
    // Closing this dialog must not count towards Qt's quitting after the last window is closed.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setModal(true);
    dialog->SetTitle(tr("Face information"));
    dialog->installEventFilter(this);
    dialog->hide();

    auto *widget = new QWidget(dialog->GetCentralWidget());
    widget->setObjectName(QString::fromLatin1(widgetName));
    // The selector names this one widget, so the border does not spread to the page inside it.
    widget->setStyleSheet(
        QStringLiteral("QWidget#%1{border:1px solid #d4d4d4;background-color:white;}").arg(widget->objectName()));
    page = new CBrowser(widget);
    // The handler answers nothing: a certificate that fails verification is refused.
    connect(page, &CBrowser::sgnCertificateErrorHandler, this, &FaceManager::OnHandleCertificateError);
    connect(page, &CBrowser::request, this, &FaceManager::OnDlgRPCcall);
    page->setStyleSheet(QString::fromLatin1(kPageStyleSheet));
    // Published before the page loads, so that notices wait until the page's script listens.
    PageListenerProbe::Of(page);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(page);
    widget->setLayout(layout);
    dialog->AddCentralWidget(widget);
    return dialog;
}

void FaceManager::OnHandleCertificateError(const QWebEngineCertificateError &error) { Q_UNUSED(error); }

// The dialog is a window of its own and is moved in screen coordinates, hence mapToGlobal. In a
// view 1000 wide, a dialog 600 wide starts at 500 - 300 = 200 from the view's left edge. The
// dialog's current size counts, so it has to be sized first.
void FaceManager::CentreDialog(QWidget *dialog)
{
    dialog->move(mapToGlobal(QPoint(width() / 2 - dialog->width() / 2, height() / 2 - dialog->height() / 2)));
}

// Type "snap" opens the snap dialog and any other type the match dialog; showing one hides the
// other.
void FaceManager::OnPopupInfoDlg(QString url, QString type)
{
    // A page's address is set once in the view's life, and only to a page of the platform: the
    // dialog page is trusted with the view's calls.
    auto load = [&url](CBrowser *page, bool &unloaded) {
        if (!page || !unloaded)
            return false;
        if (!PlatformOrigin::IsPlatformUrl(url)) {
            VBL_WARNING("face dialog page not loaded: not on the platform");
            return false;
        }
        page->load(QUrl(url));
        // Cleared only once an address is accepted, so after a refusal the next call can try
        // again. The same flag lets SendToDialogPage deliver to the page.
        unloaded = false;
        return true;
    };
    if (type == QLatin1String("snap")) {
        // Sized first, so that it is centred at the size it shows with.
        m_pSnapDlg->setFixedSize(kSnapWidth, kSnapHeight);
        // A dialog that is already open stays where the user has moved it, unless its page is
        // loaded just now.
        if (m_pSnapDlg->isHidden())
            CentreDialog(m_pSnapDlg);
        if (load(m_pSnapPage, m_bSnapPageUnloaded))
            CentreDialog(m_pSnapDlg);
        m_pSnapDlg->show();
        m_pMatchDlg->hide();
        return;
    }
    // No size is set here; the match dialog gets its size from SetSnapDialogSize.
    if (load(m_pMatchPage, m_bMatchPageUnloaded))
        CentreDialog(m_pMatchDlg);
    if (m_pMatchDlg->isHidden())
        CentreDialog(m_pMatchDlg);
    m_pMatchDlg->show();
    m_pSnapDlg->hide();
}

// matchOnly settles what an unknown type means: with false it stands for the match page, as in
// OnPopupInfoDlg, and with true the result is null, for which SendToDialogPage sends nothing.
CBrowser *FaceManager::PageOfType(const QString &type, bool matchOnly) const
{
    if (type == QLatin1String("snap"))
        return m_pSnapPage;
    if (matchOnly && type != QLatin1String("match"))
        return nullptr;
    return m_pMatchPage;
}

// Notices take their number from m_counter, which DecodePicForDialog also hands on for its
// answers.
QString FaceManager::Notice(const QString &method, const QJsonObject &params)
{
    return BuildRpcNotice(method, m_counter, &params);
}

void FaceManager::SendToDialogPage(CBrowser *page, const QString &text)
{
    // A page without an address has no one to tell; nothing is kept for it.
    if (!page || (page == m_pSnapPage && m_bSnapPageUnloaded) || (page == m_pMatchPage && m_bMatchPageUnloaded))
        return;
    // The first notice goes out right after the page starts loading, long before it listens.
    if (PageListenerProbe *probe = PageListenerProbe::Of(page))
        probe->Deliver(text);
}

void FaceManager::OnFaceManagerRPCCallHandler(const QJsonObject &params, const QString &method)
{
    const QString type = PageCall::TextOf(params, "type");
    const QJsonValue module = PageCall::IntOf(params, "module");
    if (method == QLatin1String("OpenSnapDialog")) {
        // The dialog is opened before the notice is sent: until the page has its address,
        // SendToDialogPage would drop GetSnapIndex.
        OnPopupInfoDlg(PageCall::TextOf(params, "url"), type);
        const QJsonObject index { { "module", module }, { "id", params.value("id") },
            { "type", params.value("type") } };
        SendToDialogPage(PageOfType(type, false), Notice(QStringLiteral("GetSnapIndex"), index));
    } else if (method == QLatin1String("PutSnapList")) {
        const QJsonObject list { { "module", module }, { "snapList", params.value("snapList") },
            { "type", params.value("type") } };
        SendToDialogPage(PageOfType(type, false), Notice(QStringLiteral("SnapListResponse"), list));
    } else if (method == QLatin1String("SetSnapDialogSize")) {
        NVogDialog *dialog = type == QLatin1String("snap") ? m_pSnapDlg : m_pMatchDlg;
        // The page's size, title bar included, never beyond the screen.
        const QSize screen = this->screen() ? this->screen()->geometry().size() : QSize(kSnapWidth, kSnapHeight);
        // On a 1920 x 1080 screen a request for 2500 x 1200 gives a dialog of 1920 x 1080, because
        // the height is limited to the screen less the title bar, which is added back below.
        // Negative sizes become 0.
        const int width = qBound(0, PageCall::IntOf(params, "width"), screen.width());
        // qMax keeps the upper limit from falling below 0, since qBound needs its limits in order.
        const int height = qBound(0, PageCall::IntOf(params, "height"), qMax(0, screen.height() - kTitleBarHeight));
        dialog->setFixedSize(width, height + kTitleBarHeight);
    }
}

// Both dialog pages report here; a text that PAGELOG_ACCEPT_CALL turns down goes no further.
void FaceManager::OnDlgRPCcall(CBrowser *page, const QString &text)
{
    QJsonObject call;
    if (PAGELOG_ACCEPT_CALL(text, call))
        DlgRPCCallHandler(page, call);
}

// The calling page is not looked at: the method or the type in the parameters tells which dialog
// is meant. Parameters that are not an object read as an empty one, and unknown methods are
// ignored.
void FaceManager::DlgRPCCallHandler(CBrowser *page, QJsonObject call)
{
    Q_UNUSED(page);
    const PageCall::Call taken = PageCall::Take(call);
    const QJsonObject params = taken.params.toObject();
    if (taken.method == QLatin1String("GetSnapList")) {
        const QJsonObject request { { "module", PageCall::IntOf(params, "module") },
            { "type", PageCall::TextOf(params, "type") } };
        // The list is not answered from here. The request goes to the main page, whose PutSnapList
        // call brings the list back to the dialog page of the given type.
        SendToWeb(Notice(QStringLiteral("SnapListRequest"), request));
    } else if (taken.method == QLatin1String("DecodePic")) {
        DecodePicForDialog(params);
    } else if (taken.method == QLatin1String("HideSnapPicDlg")) {
        if (m_pSnapDlg)
            m_pSnapDlg->hide();
    } else if (taken.method == QLatin1String("HideMatchPicDlg")) {
        if (m_pMatchDlg)
            m_pMatchDlg->hide();
    }
}

int FaceManager::DecodePicture(
    const unsigned char *data, int length, const char *deviceId, unsigned char *output, int &outputLength)
{
    return PictureDecryption::DecodePicture(data, length, deviceId, output, outputLength);
}

void FaceManager::DecodePicForDialog(const QJsonObject &params)
{
    // A type other than "snap" or "match" gives a null target, and the answer text is then
    // dropped.
    CBrowser *target = PageOfType(PageCall::TextOf(params, "type"), true);
    // The log line is passed as an argument to "%s", so percent signs inside it are not read as
    // format places.
    PictureDecryption::Answer(
        params, m_counter, kDialogDecodePicLog,
        [](const QString &line) { VBL_PROGRESS("%s", line.toUtf8().constData()); },
        [this, target](const QString &text) { SendToDialogPage(target, text); });
}

// Runs when the snap dialog signals its closing. The page is told with SnapPicDlgHide, and its
// HideSnapPicDlg call is what hides the dialog.
void FaceManager::OnSendSnapPicDlgToWebCmd()
{
    // The dialog stays open until its page asks to hide it.
    if (m_pSnapPage)
        SendToDialogPage(m_pSnapPage, Notice(QStringLiteral("SnapPicDlgHide"), { { "IsHide", true } }));
}

// The same exchange for the match dialog, which HideMatchPicDlg hides.
void FaceManager::OnSendMatchPicDlgToWebCmd()
{
    if (m_pMatchPage)
        SendToDialogPage(m_pMatchPage, Notice(QStringLiteral("MatchPicDlgHide"), { { "IsHide", true } }));
}

// Events of the two dialogs arrive here through the filter installed in BuildDialog, and the base
// view decides on them.
bool FaceManager::eventFilter(QObject *watched, QEvent *event) { return VideoManager::eventFilter(watched, event); }

// The handlers hold the slot by reference, so it must outlive their registration in the router. A
// disconnect looks the view up with Find and does nothing if there is none, while the page's calls
// use Get.
void FaceManager::RegisterPageCalls(PageRouter &router, ModuleSlot<FaceManager> &slot)
{
    RegisterVideoCalls(
        router, PageModule::Face, [&slot]() -> VideoManager * { return slot.Get(); }, 4);
    RegisterDisconnectCall(router, PageModule::Face, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
    router.Add(
        { "DecodePic", "OpenSnapDialog", "PutSnapList", "SetSnapDialogSize" }, [&slot](const PageCall::Call &call) {
            slot.Get()->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        });
}
