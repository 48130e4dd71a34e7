/*
 * Takes the updater from the command line to its exit code. RunUpdater sets the attributes, builds
 * and prepares the application, turns the arguments into a CUpdate window and enters the event
 * loop. PrepareApplication makes the program folder current before anything else uses it, because
 * the settings, translation and style sheet paths are resolved against it. A null window from
 * CreateUpdateWindow ends the run before the loop starts.
 */
#include "UpdaterEntry.h"

#include "CUpdate.h"
#include "UpdateNotice.h"
#include "UpdateSettings.h"

#include "VogGUI/VogDir.h"
#include "VogGUI/VogFile.h"
#include "vbl/Redact.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QTranslator>

namespace Update {

namespace {

// Positions in the list without the program name, so kUrl is argv[1] and kNotice is argv[7]. The
// order is that of the command line, and kArgumentCount comes out as 7.
enum Argument
{
    kUrl,
    kSize,
    kMajor,
    kVersion,
    kDescription,
    kPid,
    kNotice,
    kArgumentCount
};

QString Translate(const char *text) { return QCoreApplication::translate("main", text); }

} // namespace

void SetApplicationAttributes()
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void PrepareApplication(QApplication &app)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);
    QCoreApplication::addLibraryPath(QStringLiteral("%1/plugins").arg(folder));
    QApplication::setWindowIcon(QIcon(folder + QStringLiteral("/Skin/%1/update.ico").arg(UpdateSettings::SkinPath())));
    const QString name = QString::fromLocal8Bit("升级");
    QCoreApplication::setOrganizationName(name);
    QCoreApplication::setApplicationName(name);
    LoadTranslators(app);
    LoadKitStyleSheet(app);
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

void LoadTranslators(QApplication &app)
{
    const QString language = UpdateSettings::Language();
    const QString folder = QStringLiteral("%1/Language/Language_%2/").arg(VogGUI::VogDir::GetCurrentPath(), language);
    for (const QString &file : { QStringLiteral("update_%1.qm"), QStringLiteral("VogGui_%1.qm") }) {
        // installTranslator takes no ownership, so the application is made the parent. For the
        // language "en" the first file is Language/Language_en/update_en.qm.
        auto *translator = new QTranslator(&app);
        if (translator->load(folder + file.arg(language)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void LoadKitStyleSheet(QApplication &app)
{
    const QString folder
        = VogGUI::VogDir::GetCurrentPath() + QStringLiteral("/Skin/DustyBlue") + QStringLiteral("/VogGUI/CSS/");
    const QStringList files = QDir(folder).entryList({ QStringLiteral("*.CSS") }, QDir::Files, QDir::Unsorted);
    app.setStyleSheet(QString::fromUtf8(VogGUI::VogFile::ReadAll(files, folder)));
}

std::unique_ptr<CUpdate> CreateUpdateWindow(const QStringList &arguments)
{
    if (arguments.size() < kArgumentCount) {
        ShowNotice(Translate("Get TarvexFenmoor New ClientVersion failed!! "));
        return nullptr;
    }
    const QString url = arguments.at(kUrl);
    const QString sizeText = arguments.at(kSize);
    // The address may carry an account in its user part, which stays out of the log.
    qDebug("url[%s]", vbl::RedactSecrets(url.toStdString()).c_str());
    qDebug("version[%s]", qUtf8Printable(sizeText));
    // Text that is not a number becomes 0 and is refused below, like an empty address.
    const qint64 size = sizeText.toLongLong();
    // Only the exact text "true" counts; "True" or "1" leaves the update an ordinary one.
    const bool major = arguments.at(kMajor) == QLatin1String("true");
    const int pid = arguments.at(kPid).toInt();

    const QString notice = arguments.at(kNotice);
    if (!notice.isEmpty() && ShowNotice(notice) != kConfirm)
        return nullptr;
    if (url.isEmpty() || size == 0) {
        ShowNotice(Translate("Update TarvexFenmoor New ClientVersion failed!! "));
        return nullptr;
    }

    auto window = std::make_unique<CUpdate>();
    window->OnGetClientSize(size);
    window->SetUrl(url);
    window->SetVersion(arguments.at(kVersion));
    window->SetDescription(arguments.at(kDescription));
    window->SetPid(pid);
    // The client is ended only after the checks that can return null, and after the pid has been
    // handed to the window.
    if (major) {
        window->SetMajor();
        window->KillClient();
    }
    return window;
}

int RunUpdater(int argc, char *argv[])
{
    SetApplicationAttributes();
    QApplication app(argc, argv);
    PrepareApplication(app);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Declared after app, so the window is destroyed first; a widget must not outlive its
    // QApplication.
    const std::unique_ptr<CUpdate> window = CreateUpdateWindow(arguments);
    if (!window)
        return 0;
    window->show();
    const int result = app.exec();
    // A non-zero exit code of the window wins over the loop's result: -1 with a result of 0
    // returns -1.
    return window->ExitCode() != 0 ? window->ExitCode() : result;
}

} // namespace Update
