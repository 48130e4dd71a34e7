/*
 * Takes one login line from standard input, stores the process id in the settings file and keeps a
 * local socket connection going, logging as it proceeds. The constructor does the whole setup in
 * order, opening the log first because later steps write to it. From then on the event loop drives
 * the slots, and one single-shot timer leads from a dropped or failed connection back to
 * Connect().
 */
#include "CalvoroStandIn.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>

namespace {
const char kServerName[] = "Calvoro";
const char kLogoutLine[] = "DealWithLoginOut";
} // namespace

CalvoroStandIn::CalvoroStandIn(int argumentCount, QObject *parent)
    : QObject(parent)
{
    QDir().mkpath(QStringLiteral("log"));
    m_log.setFileName(QStringLiteral("log/Calvoro.log"));
    m_log.open(QIODevice::WriteOnly | QIODevice::Append);
    Log("started with " + QByteArray::number(argumentCount) + " arguments");

    // The client writes one line and closes the input; a program started by hand has none.
    char buffer[4096];
    QByteArray line;
    // This waits for a line or the end of the input, and takes at most 4095 bytes.
    if (std::fgets(buffer, sizeof buffer, stdin))
        line = QByteArray(buffer).trimmed();
    if (line.isEmpty())
        Log("no login line on standard input");
    else
        Log("login from standard input: " + QByteArray::number(line.split(' ').size()) + " fields, " + Digest(line));

    connect(&m_socket, &QLocalSocket::connected, this, &CalvoroStandIn::OnConnected);
    connect(&m_socket, &QLocalSocket::readyRead, this, &CalvoroStandIn::OnReadyRead);
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        Log("disconnected");
        m_retry.start();
    });
    // A failed attempt does not emit disconnected, so errors need a retry of their own. When both
    // signals arrive, start() restarts the one timer and a single attempt follows.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] { m_retry.start(); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(500);
    connect(&m_retry, &QTimer::timeout, this, &CalvoroStandIn::Connect);
    Connect();

    // The client's settings file is UTF-8. Qt's writer encodes it one UTF-16 unit at a time, which
    // drops characters beyond the basic plane: a file holding one is written with escapes instead.
    QSettings settings(QStringLiteral("./Config.ini"), QSettings::IniFormat);
    // Set before a key is touched, so that existing values are decoded as UTF-8 too.
    settings.setIniCodec("UTF-8");
    settings.setValue(QStringLiteral("Calvoro/ProcessId"), QCoreApplication::applicationPid());
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        // An unquoted comma in an ini value makes Qt return a list; joining it lets one check
        // cover its parts.
        const QString text = value.type() == QVariant::String ? value.toString() : value.toStringList().join(',');
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            settings.setIniCodec(static_cast<QTextCodec *>(nullptr));
            break;
        }
    }
    settings.sync();
    Log("process id stored");
}

QByteArray CalvoroStandIn::Digest(const QByteArray &line)
{
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(16);
}

void CalvoroStandIn::Connect()
{
    // A timer shot during a pending or open connection changes nothing.
    if (m_socket.state() == QLocalSocket::UnconnectedState)
        m_socket.connectToServer(QString::fromLatin1(kServerName));
}

void CalvoroStandIn::OnConnected() { Log("connected to Calvoro"); }

void CalvoroStandIn::OnReadyRead()
{
    const QByteArray received = m_socket.readAll();
    if (received == kLogoutLine)
        Log("received logout");
    else
        Log("received login: " + Digest(received));
}

void CalvoroStandIn::Log(const QByteArray &line)
{
    m_log.write(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")).toLatin1() + line + "\n");
    // Flushing after each line lets another process follow the log and keeps the lines if this one
    // is killed.
    m_log.flush();
}
