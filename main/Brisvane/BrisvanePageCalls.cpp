#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/SafePath.h"
#include "CommonModule/UserSettings.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <memory>

// The page calls the main window works itself: windows and dialogs, local files, wall binding and
// the user information. Exports and downloads, heat maps and device batches are their modules'. "CloseApp",
// "NotifySwitchMoudle" and "SetWndRect" live with the close flow and the dispatcher.

namespace {

// The page waits this long after its route change before it can take the picture to edit.
constexpr int kEditPicRouteDelayMs = 100;
constexpr int kOkButton = 1024;
// An alarm that the linkage dialog shows as its own page.
constexpr int kWebOnlyAlarm = 1000;
using PageCall::BoolOf;
using PageCall::IntOf;
using PageCall::TextFormOf;
using PageCall::TextOf;

// Texts that the original client took through the local 8-bit code page.
QString ThroughLocal8Bit(const QString &text) { return QString::fromLocal8Bit(text.toLocal8Bit()); }

} // namespace

// ---- window, dialog and local-file page calls ----

void Brisvane::PageWebInited(const QJsonObject &params)
{
    Q_UNUSED(params);
    QString mac;
    GetMacAddress(mac, true);
    const QJsonObject reply { { QStringLiteral("macAddr"), mac },
        { QStringLiteral("version"), ClientInfo::Instance()->GetVersion() },
        { QStringLiteral("sysVersion"), GetOsVersionName() }, { QStringLiteral("sysBit"), IsOs64Bit() ? 64 : 32 } };
    SendToPage(QStringLiteral("GetMac"), false, &reply);
}

void Brisvane::PageCustomMessageToClient(const QJsonObject &params)
{
    // The page has saved its draft: the menu the user clicked meanwhile opens now.
    if (TextOf(params, "type") == QLatin1String("SwitchMenuAndSaveDraftSucc"))
        clickMenu(QString(), m_strPendingMenuPath);
}

void Brisvane::PageOpenEditPicDlg(const QJsonObject &params)
{
    if (!m_pEditpicWebDlg) {
        CreateEditPicWebDlg();
        m_bEditPicPageLoaded = false;
        connect(m_pEditpicWebDlg->GetWebView(), &QWebEngineView::loadFinished, this,
            [this](bool) { m_bEditPicPageLoaded = true; });
    }

    const QJsonObject route { { QStringLiteral("route"), TextOf(params, "url") } };
    const QJsonObject picture { { QStringLiteral("picData"), TextOf(params, "picData") },
        { QStringLiteral("deviceID"), TextOf(params, "deviceID") },
        { QStringLiteral("devName"), TextOf(params, "devName") },
        { QStringLiteral("channelID"), IntOf(params, "channelID") },
        { QStringLiteral("channelName"), TextOf(params, "channelName") },
        { QStringLiteral("shopId"), TextOf(params, "shopId") },
        { QStringLiteral("shopName"), TextOf(params, "shopName") } };
    // The ids are taken now, so they follow the order of the texts.
    const QString toRoute = BuildRpcNotice(QStringLiteral("ToRoute"), m_envelopeCounter, &route);
    const QString startEditPic = BuildRpcNotice(QStringLiteral("StartEditPic"), m_envelopeCounter, &picture);
    // The page needs a moment to take up the route before it can take the picture; the window
    // does not stop for it.
    QPointer<QWebDlg> dialog(m_pEditpicWebDlg);
    const auto send = [dialog, toRoute, startEditPic]() {
        if (!dialog)
            return;
        dialog->SendToWeb(toRoute);
        QTimer::singleShot(kEditPicRouteDelayMs, dialog, [dialog, startEditPic]() {
            if (dialog)
                dialog->SendToWeb(startEditPic);
        });
    };
    if (m_bEditPicPageLoaded) {
        send();
    } else {
        // A page still loading would lose both texts: they go once it has loaded.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(m_pEditpicWebDlg->GetWebView(), &QWebEngineView::loadFinished, this, [once, send](bool) {
            QObject::disconnect(*once);
            send();
        });
    }

    m_pEditpicWebDlg->SetDlgMode(QWebDlg::EditPictureMode);
    m_pEditpicWebDlg->SetTitleHidden(false);
    m_pEditpicWebDlg->SetTitle(tr("Edit Picture"));
    m_pEditpicWebDlg->resize(652, 547);
    m_pEditpicWebDlg->move(
        x() + (width() - m_pEditpicWebDlg->width()) / 2, y() + (height() - m_pEditpicWebDlg->height()) / 2);
    m_pEditpicWebDlg->setWindowModality(Qt::ApplicationModal);
    m_pEditpicWebDlg->show();
    m_pEditpicWebDlg->raise();
}

void Brisvane::PageSavePicture(const QJsonObject &params)
{
    QString name = SafePath::SafeFileName(ThroughLocal8Bit(TextOf(params, "picName")));
    if (name.isEmpty())
        name = tr("default picName");

    FileChoiceRequest request;
    request.kind = FileChoice::SaveFile;
    request.parent = this;
    request.caption = tr("save picture");
    request.directory = QDir::currentPath() + QLatin1Char('/') + name + QLatin1Char('_') + CCommonBasis::FileTimeText()
        + QStringLiteral(".png");
    request.filter = tr("Image (*.png)");
    const QString path = ChooseFile(request);
    if (path.isEmpty())
        return;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = QByteArray::fromBase64(TextOf(params, "picdata").toLatin1());
    const qint64 written = file.write(bytes);
    // A short write is a failed picture too.
    CCommonBasis::Toast(
        written > 0 && written == bytes.size() ? tr("save picture success") : tr("save picture failed"));
    file.close();
}

void Brisvane::PageOpenDirDlg(const QJsonObject &params)
{
    // The export folder: no parent, starting in the program folder.
    FileChoiceRequest request;
    request.kind = FileChoice::Folder;
    request.caption = tr("Please select the path");
    request.directory = QDir::currentPath();
    const QString folder = ChooseFile(request);
    if (folder.isEmpty())
        return;
    const bool imagePath = BoolOf(params, "isImgPath");
    const QJsonObject reply { { imagePath ? QStringLiteral("imgPath") : QStringLiteral("videoPath"), folder },
        { QStringLiteral("isImgPath"), imagePath } };
    SendToPage(QStringLiteral("ReplyDirPath"), false, &reply);
}

void Brisvane::PageOpenFileDlgForAppraisal(const QJsonObject &params)
{
    Q_UNUSED(params);
    FileChoiceRequest request;
    request.kind = FileChoice::OpenFile;
    request.parent = this;
    request.caption = tr("Open Image");
    request.filter = tr("Image Files(*.jpg *.png *.bmp)");
    const QString path = ChooseFile(request);
    if (path.isEmpty()) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Warning"), tr("You didn't select any files."), kOkButton);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Warning"), tr("File open fail."), kOkButton);
        return;
    }
    const QJsonObject reply { { QStringLiteral("picData"), QString::fromLatin1(file.readAll().toBase64()) } };
    SendToPage(QStringLiteral("ReplyForAppraisalPicData"), false, &reply);
}

void Brisvane::PageMsgToFlowCircle(const QJsonObject &params)
{
    if (!m_pAlarmLinkDlg)
        CreateAlarmLinkDlg();
    const int msgType = IntOf(params, "msgType");
    // An alarm for the dialog's own page that comes while that page still loads is not dropped:
    // SendToAlarmLinkPage keeps it until the page listens.

    if (BoolOf(params, "fromMsgCenter")) {
        bool shown = false;
        if (m_pAlarmLinkDlg->isHidden() || !m_pAlarmLinkDlg->isVisible()) {
            m_pAlarmLinkDlg->move(
                x() + (width() - m_pAlarmLinkDlg->width()) / 2, y() + (height() - m_pAlarmLinkDlg->height()) / 2);
            m_pAlarmLinkDlg->raise();
            m_pAlarmLinkDlg->ShowStayTopList();
            m_pAlarmLinkDlg->SetZylToken(m_strZylToken);
            m_pAlarmLinkDlg->SetToken(m_strToken);
            m_pAlarmLinkDlg->SetAlarmLinkDlgInfo(params);
            m_pAlarmLinkDlg->SetShowMode(0);
            m_pAlarmLinkDlg->SwitchLinkPage(0);
            shown = true;
            if (msgType == kWebOnlyAlarm) {
                m_pAlarmLinkDlg->SetShowMode(1);
                QJsonObject envelope
                    = BuildRpcEnvelope(QStringLiteral("AlarmMessageParam"), false, true, -1, m_envelopeCounter);
                envelope.insert(QStringLiteral("params"), params);
                SendToAlarmLinkPage(RpcEnvelopeText(envelope));
            }
        }
        ReplyReadMessageState(TextFormOf(params.value(QStringLiteral("messageId"))), shown);
        return;
    }

    if (!QApplication::activeModalWidget()) {
        m_pAlarmLinkDlg->SetZylToken(m_strZylToken);
        m_pAlarmLinkDlg->SetToken(m_strToken);
        PassMessageToAlarmBall(params);
        return;
    }

    // A modal window holds the user: a toast points to the message centre instead.
    if (!UserSettings::Instance()->GetAlarmConfig().linkDlg)
        return;
    switch (msgType) {
    case 0:
        CCommonBasis::Toast(tr("You have an event message,please check it at the message center!"));
        break;
    case 1:
    case kWebOnlyAlarm:
        CCommonBasis::Toast(tr("You have an alarm message,please check it at the message center!"));
        break;
    case 7:
        CCommonBasis::Toast(tr("You have an modification message,please check it at the my modification!"));
        break;
    default:
        CCommonBasis::Toast(tr("You have an modification message,please check it at the message center!"));
        break;
    }
}

void Brisvane::PageSaveStoreName(const QJsonObject &params)
{
    LogoConfig logo = UserSettings::Instance()->GetLogo();
    logo.name = ThroughLocal8Bit(TextOf(params, "storeName"));
    UserSettings::Instance()->SetLogo(logo);
}

// ---- user-info page call ----

void Brisvane::PageLoginUserInfo(const QJsonObject &params)
{
    const QString userName = TextOf(params, "userName");
    const QString password = TextOf(params, "password");
    const QString productName = ThroughLocal8Bit(TextOf(params, "productName"));
    const int baseProductType = IntOf(params, "baseProductType");
    const QString instructionsUrl = TextOf(params, "instructionsUrl");

    m_strManualUrl = instructionsUrl.isEmpty() ? LocalConfig::Instance()->GetWebDlgUrl()
                                               : LocalConfig::Instance()->GetPlatformUrl() + instructionsUrl;

    LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    if (!userName.isEmpty())
        user.userName = userName;
    if (!password.isEmpty())
        user.password = password;
    LoginSession::Instance()->SetUserInfo(user);

    m_strProductName = productName;
    m_nBaseProductType = baseProductType;
    m_strLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    VideoManager::SetSharedStrings(user.userName, m_strLoginTime);
    if (m_pDecoderPage)
        m_pDecoderPage->SetProductName(productName);
    if (m_pAlarmLinkDlg)
        m_pAlarmLinkDlg->SetEventPanelInfo(productName);
    if (m_pRecordManager)
        m_pRecordManager->SetProductName(productName);
    if (m_pDownloadCenter)
        m_pDownloadCenter->SetProductName(productName);
    if (m_pVideoWallPage)
        m_pVideoWallPage->SetCircleLoginInfo(userName, password);
}
