#include "Calvoro/CalvoroPrcoessManagerObj.h"

#include "CommonModule/UserSettings.h"
#include "platform/Processes.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QTimer>

namespace {
const char kServerName[] = "Calvoro";
const char kProgramFile[] = "Calvoro.exe";
const char kLogoutLine[] = "DealWithLoginOut";

QString ProgramName() { return platform::NativeProgramName(QString::fromLatin1(kProgramFile)); }
} // namespace

CalvoroPrcoessManagerObj::CalvoroPrcoessManagerObj(QObject *parent, const CalvoroRestartPolicy &policy)
    : QObject(parent)
    , m_policy(policy)
{
    m_pProcess = new QProcess();
    // The program's own output is not the client's business: nothing piles up unread.
    m_pProcess->setStandardOutputFile(QProcess::nullDevice());
    m_pProcess->setStandardErrorFile(QProcess::nullDevice());
    connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &CalvoroPrcoessManagerObj::OnProcessExit);
    connect(m_pProcess, &QProcess::errorOccurred, this, [](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            VBL_WARNING("intercom program %s could not be started", qPrintable(ProgramPath()));
    });

    m_pRestartTimer = new QTimer(this);
    m_pRestartTimer->setSingleShot(true);
    connect(m_pRestartTimer, &QTimer::timeout, this, &CalvoroPrcoessManagerObj::StartProcess);

    m_pServer = new QLocalServer(this);
    // Only this user's processes may connect at all; the peer is checked on top of that.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &CalvoroPrcoessManagerObj::OnConnection);
    Listen();
}

CalvoroPrcoessManagerObj::~CalvoroPrcoessManagerObj()
{
    // A program this client started ends with it.
    disconnect(m_pProcess, nullptr, this, nullptr);
    if (m_pProcess->state() != QProcess::NotRunning) {
        m_pProcess->kill();
        m_pProcess->waitForFinished(3000);
    }
    delete m_pProcess;
    m_pProcess = nullptr;
}

void CalvoroPrcoessManagerObj::Listen()
{
    const QString name = QString::fromLatin1(kServerName);
    if (m_pServer->listen(name))
        return;
    if (m_pServer->serverError() == QAbstractSocket::AddressInUseError) {
        // A client that ended without cleaning up leaves its socket file behind; a live server
        // (another client of this user) answers, a stale file does not.
        QLocalSocket probe;
        probe.connectToServer(name);
        const bool live = probe.waitForConnected(200);
        probe.abort();
        if (!live && QLocalServer::removeServer(name) && m_pServer->listen(name))
            return;
    }
    VBL_PROGRESS("Calvoro has been listened");
}

bool CalvoroPrcoessManagerObj::IsListening() const { return m_pServer->isListening(); }

void CalvoroPrcoessManagerObj::SetLoginInfo(const QString &token, const QString &zylToken, const QString &phone)
{
    m_strToken = token;
    m_strZylToken = zylToken;
    m_strPhone = phone;
    // A new login gives a program that kept failing a fresh start.
    m_nQuickEnds = 0;
}

QString CalvoroPrcoessManagerObj::ProgramPath() { return QCoreApplication::applicationDirPath() + "/" + ProgramName(); }

qint64 CalvoroPrcoessManagerObj::StartedProcessId() const { return m_pProcess ? m_pProcess->processId() : 0; }

void CalvoroPrcoessManagerObj::StartProcess()
{
    if (!m_pProcess)
        return;
    if (m_pProcess->state() != QProcess::NotRunning) {
        // The program of this client runs already: it hears of the login on the socket.
        SendLoginInfo();
        return;
    }
    m_pRestartTimer->stop();
    m_pProcess->setProgram(ProgramPath());
    m_pProcess->setArguments({});
    m_pProcess->start(QIODevice::ReadWrite);
    // Written once the program runs; closing the input ends the line for the program.
    m_pProcess->write(LoginLine() + '\n');
    m_pProcess->closeWriteChannel();
    m_runTime.start();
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

qint64 CalvoroPrcoessManagerObj::RecordedProcessId()
{
    // Read from the file itself: the intercom program writes its own process id there.
    QSettings settings("./Config.ini", QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value("Calvoro/ProcessId", -1).toLongLong();
}

bool CalvoroPrcoessManagerObj::IsProcessRunning()
{
    const qint64 processId = RecordedProcessId();
    if (processId == -1)
        return false;
    return IsProcessAlive(processId);
}

bool CalvoroPrcoessManagerObj::IsProcessAlive(qint64 processId)
{
    return platform::IsProcessRunning(processId, ProgramName());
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
    m_pRestartTimer->stop();
    ResetProcessId();
}

void CalvoroPrcoessManagerObj::OnProcessExit(int exitCode, QProcess::ExitStatus exitStatus)
{
    ResetProcessId();
    const qint64 ran = m_runTime.isValid() ? m_runTime.elapsed() : 0;
    VBL_PROGRESS("intercom program ended (code %d, %s) after %lld ms", exitCode,
        exitStatus == QProcess::CrashExit ? "crashed" : "normal", ran);
    if (ran >= m_policy.longRunMs) {
        m_nQuickEnds = 0;
        StartProcess();
        return;
    }
    // Ending again and again right after its start: each restart waits longer, up to a limit.
    if (++m_nQuickEnds >= m_policy.maxQuickEnds) {
        VBL_WARNING("intercom program ended %d times in a row within %d ms of its start: not restarted again",
            m_nQuickEnds, m_policy.longRunMs);
        return;
    }
    const qint64 delay = qMin<qint64>(m_policy.maxDelayMs, qint64(m_policy.firstDelayMs) << (m_nQuickEnds - 1));
    m_pRestartTimer->start(int(delay));
}

bool CalvoroPrcoessManagerObj::IsTrustedPeer(qint64 processId)
{
    if (processId <= 0)
        return false;
    if (m_pProcess && m_pProcess->state() != QProcess::NotRunning && processId == m_pProcess->processId())
        return true;
    return processId == RecordedProcessId() && IsProcessAlive(processId);
}

void CalvoroPrcoessManagerObj::OnConnection()
{
    while (QLocalSocket *socket = m_pServer->nextPendingConnection()) {
        const qint64 peer = platform::LocalPeerProcessId(socket->socketDescriptor());
        if (!IsTrustedPeer(peer)) {
            VBL_WARNING("connection on \"Calvoro\" from process %lld refused: not the intercom program", peer);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A later connection replaces the pointer; the older socket stays with the server.
        m_pSocket = socket;
    }
}
