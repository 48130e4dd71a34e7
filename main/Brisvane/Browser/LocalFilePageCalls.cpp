#include "Browser/LocalFilePageCalls.h"

#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SafePath.h"
#include "CommonModule/SessionDialogs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr int kOkButton = 1024;

} // namespace

void LocalFilePageCalls::RegisterPageCalls(PageRouter &router, PageHost &host)
{
    using Handler = void (*)(PageHost &, const QJsonObject &);
    const auto add = [&router, &host](const char *method, Handler handler) {
        router.Add(QString::fromLatin1(method),
            [&host, handler](const PageCall::Call &call) { handler(host, call.params.toObject()); });
    };
    add("SavePicture", &PageSavePicture);
    add("OpenDirDlg", &PageOpenDirDlg);
    add("OpenFileDlgForAppraisal", &PageOpenFileDlgForAppraisal);
}

void LocalFilePageCalls::PageSavePicture(PageHost &host, const QJsonObject &params)
{
    // The name went through the local 8-bit code page in the original client.
    QString name = SafePath::SafeFileName(QString::fromLocal8Bit(PageCall::TextOf(params, "picName").toLocal8Bit()));
    if (name.isEmpty())
        name = tr("default picName");

    FileChoiceRequest request;
    request.kind = FileChoice::SaveFile;
    request.parent = host.HostWindow();
    request.caption = tr("save picture");
    request.directory = QDir::currentPath() + QLatin1Char('/') + name + QLatin1Char('_') + CCommonBasis::FileTimeText()
        + QStringLiteral(".png");
    request.filter = tr("Image (*.png)");
    const QString path = host.ChooseFile(request);
    if (path.isEmpty())
        return;

    // Written beside the file chosen and put in its place only when whole: a picture that fails
    // leaves what the user had there as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = QByteArray::fromBase64(PageCall::TextOf(params, "picdata").toLatin1());
    // A short write is a failed picture too.
    const bool saved = !bytes.isEmpty() && file.write(bytes) == bytes.size() && file.commit();
    CCommonBasis::Toast(saved ? tr("save picture success") : tr("save picture failed"));
}

void LocalFilePageCalls::PageOpenDirDlg(PageHost &host, const QJsonObject &params)
{
    // The export folder: no parent, starting in the program folder.
    FileChoiceRequest request;
    request.kind = FileChoice::Folder;
    request.caption = tr("Please select the path");
    request.directory = QDir::currentPath();
    const QString folder = host.ChooseFile(request);
    if (folder.isEmpty())
        return;
    const bool imagePath = PageCall::BoolOf(params, "isImgPath");
    const QJsonObject reply { { imagePath ? QStringLiteral("imgPath") : QStringLiteral("videoPath"), folder },
        { QStringLiteral("isImgPath"), imagePath } };
    host.SendToPage(QStringLiteral("ReplyDirPath"), false, &reply);
}

void LocalFilePageCalls::PageOpenFileDlgForAppraisal(PageHost &host, const QJsonObject &params)
{
    Q_UNUSED(params);
    QWidget *window = host.HostWindow();
    FileChoiceRequest request;
    request.kind = FileChoice::OpenFile;
    request.parent = window;
    request.caption = tr("Open Image");
    request.filter = tr("Image Files(*.jpg *.png *.bmp)");
    const QString path = host.ChooseFile(request);
    // A chooser the session's end closed leaves nothing to warn of: no session asks then.
    if (path.isEmpty()) {
        SessionDialogs::Ask(window, tr("Warning"), tr("You didn't select any files."), kOkButton);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SessionDialogs::Ask(window, tr("Warning"), tr("File open fail."), kOkButton);
        return;
    }
    const QJsonObject reply { { QStringLiteral("picData"), QString::fromLatin1(file.readAll().toBase64()) } };
    host.SendToPage(QStringLiteral("ReplyForAppraisalPicData"), false, &reply);
}
