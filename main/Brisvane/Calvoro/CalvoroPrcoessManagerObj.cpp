#include "Calvoro/CalvoroPrcoessManagerObj.h"

#include "CommonModule/UserSettings.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>

namespace {
const char kServerName[] = "Calvoro";
const char kProgramFile[] = "Calvoro.exe";
const char kLogoutLine[] = "DealWithLoginOut";
} // namespace

CalvoroPrcoessManagerObj::CalvoroPrcoessManagerObj(QObject *parent)
    : QObject(parent)
{
    m_pProcess = new QProcess();
    connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &CalvoroPrcoessManagerObj::OnProcessExit);

    m_pServer = new QLocalServer(this);
    connect(m_pServer, &QLocalServer::newConnection, this, &CalvoroPrcoessManagerObj::OnConnection);
    if (!m_pServer->listen(kServerName))
        VBL_PROGRESS("Calvoro has been listened");
}

CalvoroPrcoessManagerObj::~CalvoroPrcoessManagerObj()
{
    // Deleting the process object ends a program this client started and waits for it.
    disconnect(m_pProcess, nullptr, this, nullptr);
    delete m_pProcess;
    m_pProcess = nullptr;
}

void CalvoroPrcoessManagerObj::SetLoginInfo(const QString &token, const QString &zylToken, const QString &phone)
{
    m_strToken = token;
    m_strZylToken = zylToken;
    m_strPhone = phone;
}

QString CalvoroPrcoessManagerObj::ProgramPath() { return QCoreApplication::applicationDirPath() + "/" + kProgramFile; }

void CalvoroPrcoessManagerObj::StartProcess()
{
    if (!m_pProcess)
        return;
    m_pProcess->start(ProgramPath(), { m_strToken, m_strZylToken, m_strPhone }, QIODevice::ReadWrite);
}

QByteArray CalvoroPrcoessManagerObj::LoginLine() const
{
    return (m_strToken + " " + m_strZylToken + " " + m_strPhone).toLatin1();
}

void CalvoroPrcoessManagerObj::SendLoginInfo()
{
    if (!m_pSocket)
        return;
    m_pSocket->write(LoginLine());
    m_pSocket->flush();
}

void CalvoroPrcoessManagerObj::DealWithLoginOut()
{
    if (!m_pSocket)
        return;
    m_pSocket->write(QByteArray(kLogoutLine));
    m_pSocket->flush();
}

bool CalvoroPrcoessManagerObj::IsProcessRunning()
{
    // Read from the file itself: the intercom program writes its own process id there.
    QSettings settings("./Config.ini", QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const int processId = settings.value("Calvoro/ProcessId", -1).toInt();
    if (processId == -1)
        return false;
    return IsProcessAlive(processId);
}

bool CalvoroPrcoessManagerObj::IsProcessAlive(qint64 processId)
{
    // Confirming the id needs a process lookup (is it alive, and is it the intercom program?) that
    // the platform layer does not offer yet; an unconfirmed id counts as not running, so the caller
    // starts the program rather than talking to a process that may be a stranger.
    Q_UNUSED(processId);
    VBL_PROGRESS("no process lookup on this platform; intercom program not confirmed");
    return false;
}

void CalvoroPrcoessManagerObj::ResetProcessId()
{
    CalvoroConfig config = UserSettings::Instance()->GetCalvoroConfig();
    config.processId = -1;
    UserSettings::Instance()->SetCalvoroProcessId(config);
}

void CalvoroPrcoessManagerObj::StopProcess()
{
    if (m_pProcess)
        disconnect(m_pProcess, nullptr, this, nullptr);
    ResetProcessId();
}

void CalvoroPrcoessManagerObj::OnProcessExit(int exitCode, QProcess::ExitStatus exitStatus)
{
    Q_UNUSED(exitCode);
    Q_UNUSED(exitStatus);
    ResetProcessId();
    StartProcess();
}

void CalvoroPrcoessManagerObj::OnConnection()
{
    // A later connection replaces the pointer; the older socket stays with the server.
    if (QLocalSocket *socket = m_pServer->nextPendingConnection())
        m_pSocket = socket;
}
