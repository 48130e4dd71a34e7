#pragma once

#include "LoopbackHttpServer.h"
#include "OpenSslSm2.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <string>

// The key-management HTTP service on a loopback address of the test's own (port 8080 by
// default), over LoopbackHttpServer. It serves its SM2 public key at "/2/gm/server_pub" and data
// keys at "/2/gm/secrets": it opens "k" with OpenSSL's SM2, "s" with OpenSSL's SM4-ECB, checks
// "m" (the last SM4-CBC block), records the plain query and answers with the reply encrypted under
// the request key. One key per derive-key id, under one key version.
class FakeKeyService
{
public:
    using Bytes = std::vector<unsigned char>;

    explicit FakeKeyService(const QString &address, quint16 port = 8080);

    // The 68-byte public key record, Base64 (what the build may pin in its settings).
    std::string publicKeyRecordBase64() const;

    // Scripting of the next answers (each applies until changed).
    void setKeyVersion(const std::string &version);
    void setErrorCode(int code); // "errorCode" of key replies
    void setStatus(int status); // HTTP status of key replies
    void setKeyLength(int bytes); // length of the "key" handed out (16 normally)
    void setKeyCount(int count); // "keyCount" and entries of key replies (1 normally)
    void setPublicKeyLength(int bytes); // length of the served public key record (68 normally)
    void setDate(const QByteArray &value); // "Date" header of key replies, none when empty

    // The plain queries received, in order; whether each "m" matched.
    QList<QByteArray> plainQueries() const;
    bool allChecksPassed() const;
    int secretsRequests() const;
    int publicKeyRequests() const;
    // The key handed out for a derive-key id (empty when none was).
    Bytes keyFor(const std::string &deriveKeyId) const;

    LoopbackHttpServer &server() { return *m_server; }

private:
    LoopbackHttpServer::Reply secrets(const LoopbackHttpServer::Request &request);
    LoopbackHttpServer::Reply publicKey();

    OpenSslSm2 m_key;
    std::unique_ptr<LoopbackHttpServer> m_server;
    mutable QMutex m_mutex;
    std::string m_version = "20261215v1";
    int m_errorCode = 0;
    int m_status = 200;
    int m_keyLength = 16;
    int m_keyCount = 1;
    int m_publicKeyLength = 68;
    QByteArray m_date;
    QList<QByteArray> m_plainQueries;
    bool m_checksPassed = true;
    int m_secrets = 0;
    int m_publicKeys = 0;
    std::map<std::string, Bytes> m_keys;
};
