/*
 * Answers two HTTP routes as a key service would. One hands out the SM2 public key record; the
 * other recovers a request key with the private key, reads and checks the query with it, and
 * encrypts the JSON reply under it. Setters script later answers and getters report what requests
 * left behind, all through members that m_mutex guards. A mismatch sets m_checksPassed to false
 * and nothing sets it back, so one look after several requests covers them all.
 */
#include "FakeKeyService.h"
#include "OpenSslSm4.h"

#include <QUrlQuery>

#include <openssl/rand.h>

namespace {

using Bytes = FakeKeyService::Bytes;

Bytes fromBase64(const QByteArray &text)
{
    const QByteArray raw = QByteArray::fromBase64(text);
    return Bytes(raw.begin(), raw.end());
}

QByteArray toBase64(const Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size())).toBase64();
}

// The first pair with that name wins, and the "=" in the prefix keeps "k" from matching "key=...".
// Percent decoding leaves a literal "+" alone, which Base64 text needs. A missing name and an
// empty value both give an empty result.
QByteArray queryValue(const QByteArray &query, const QByteArray &name)
{
    for (const QByteArray &pair : query.split('&')) {
        if (pair.startsWith(name + "="))
            return QByteArray::fromPercentEncoding(pair.mid(name.size() + 1));
    }
    return QByteArray();
}

} // namespace

FakeKeyService::FakeKeyService(const QString &address, quint16 port)
    : m_server(new LoopbackHttpServer(LoopbackHttpServer::Http, QHostAddress(address), port))
{
    m_server->route(
        QStringLiteral("/2/gm/server_pub"), [this](const LoopbackHttpServer::Request &) { return publicKey(); });
    m_server->route(
        QStringLiteral("/2/gm/secrets"), [this](const LoopbackHttpServer::Request &r) { return secrets(r); });
}

std::string FakeKeyService::publicKeyRecordBase64() const
{
    // A DER bit string header: length 0x42 is 66, for the zero byte, the 0x04 of an uncompressed
    // point and 64 bytes of coordinates. With the first two bytes that makes 68.
    Bytes record { 0x03, 0x42, 0x00, 0x04 };
    const Bytes x = m_key.publicX(), y = m_key.publicY();
    record.insert(record.end(), x.begin(), x.end());
    record.insert(record.end(), y.begin(), y.end());
    return toBase64(record).toStdString();
}

LoopbackHttpServer::Reply FakeKeyService::publicKey()
{
    // Held across publicKeyRecordBase64(), which must therefore not lock m_mutex itself: the mutex
    // is not recursive.
    QMutexLocker lock(&m_mutex);
    ++m_publicKeys;
    QByteArray record = QByteArray::fromBase64(QByteArray::fromStdString(publicKeyRecordBase64()));
    // Cuts bytes, not Base64 characters. A length above 68 leaves the record whole.
    record = record.left(m_publicKeyLength);
    return LoopbackHttpServer::Reply(200, record.toBase64());
}

LoopbackHttpServer::Reply FakeKeyService::secrets(const LoopbackHttpServer::Request &request)
{
    QMutexLocker lock(&m_mutex);
    ++m_secrets;
    const Bytes requestKey = m_key.decrypt(fromBase64(queryValue(request.query, "k")));
    // Without a 16-byte request key nothing else can be read, so the request is counted but leaves
    // no plain query.
    if (requestKey.size() != 16) {
        m_checksPassed = false;
        return LoopbackHttpServer::Reply(400, "bad k");
    }
    const Bytes padded = openSslSm4("SM4-ECB", false, requestKey, Bytes(), fromBase64(queryValue(request.query, "s")));
    const Bytes cbc = openSslSm4("SM4-CBC", true, requestKey, Bytes(), padded);
    const Bytes mac = fromBase64(queryValue(request.query, "m"));
    // The size tests come first because `cbc.end() - 16` needs a whole block to point into.
    if (padded.empty() || padded.size() % 16 || mac.size() != 16 || !std::equal(mac.begin(), mac.end(), cbc.end() - 16))
        m_checksPassed = false;
    // Padding is 0x80 and then zeros up to a full block: a 20-byte query carries 0x80 and eleven
    // zeros. Bad padding is noted, yet the request is still answered.
    size_t len = padded.size();
    while (len > 0 && padded[len - 1] == 0)
        --len;
    if (len == 0 || padded[len - 1] != 0x80)
        m_checksPassed = false;
    const QByteArray plain(reinterpret_cast<const char *>(padded.data()), static_cast<int>(len ? len - 1 : 0));
    m_plainQueries.append(plain);
    // Comes after the recording, so refused requests still show in plainQueries(), but before a
    // key is made for the id.
    if (m_status != 200)
        return LoopbackHttpServer::Reply(m_status, "failed");

    // The decrypted text is itself a query string. An id gets a random key on its first request
    // and the same one afterwards.
    const std::string derive = queryValue(plain, "deriveKeyId").toStdString();
    Bytes &key = m_keys[derive];
    if (key.empty()) {
        key.resize(16);
        RAND_bytes(key.data(), 16);
    }
    // Only the copy is resized: length 8 cuts it, 24 appends eight 0x5a bytes, and keyFor() still
    // returns the 16 stored bytes.
    Bytes handed = key;
    handed.resize(static_cast<size_t>(m_keyLength), 0x5a);
    QByteArray json = "{\"errorCode\":" + QByteArray::number(m_errorCode)
        + ",\"keyCount\":" + QByteArray::number(m_keyCount) + ",\"kmsKeyList\":[";
    for (int i = 0; i < m_keyCount; ++i) {
        json += (i ? "," : "") + QByteArray("{\"KeyVersion\":\"") + QByteArray::fromStdString(m_version)
            + "\",\"key\":\"" + toBase64(handed) + "\"}";
    }
    json += "]}";
    Bytes reply(json.begin(), json.end());
    reply.push_back(0x80);
    // Rounds up to whole blocks: 32 bytes of JSON become 33 with the marker, then 48.
    reply.resize((reply.size() + 15) / 16 * 16, 0);
    LoopbackHttpServer::Reply answer(200, toBase64(openSslSm4("SM4-ECB", true, requestKey, Bytes(), reply)));
    if (!m_date.isEmpty())
        answer.headers.append({ "Date", m_date });
    return answer;
}

// Like the other setters, waits for a reply being built, so one reply never mixes old and new
// settings.
void FakeKeyService::setKeyVersion(const std::string &version)
{
    QMutexLocker lock(&m_mutex);
    m_version = version;
}

void FakeKeyService::setErrorCode(int code)
{
    QMutexLocker lock(&m_mutex);
    m_errorCode = code;
}

void FakeKeyService::setStatus(int status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

void FakeKeyService::setKeyLength(int bytes)
{
    QMutexLocker lock(&m_mutex);
    m_keyLength = bytes;
}

void FakeKeyService::setKeyCount(int count)
{
    QMutexLocker lock(&m_mutex);
    m_keyCount = count;
}

void FakeKeyService::setPublicKeyLength(int bytes)
{
    QMutexLocker lock(&m_mutex);
    m_publicKeyLength = bytes;
}

void FakeKeyService::setDate(const QByteArray &value)
{
    QMutexLocker lock(&m_mutex);
    m_date = value;
}

QList<QByteArray> FakeKeyService::plainQueries() const
{
    QMutexLocker lock(&m_mutex);
    return m_plainQueries;
}

bool FakeKeyService::allChecksPassed() const
{
    QMutexLocker lock(&m_mutex);
    return m_checksPassed;
}

int FakeKeyService::secretsRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_secrets;
}

int FakeKeyService::publicKeyRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_publicKeys;
}

FakeKeyService::Bytes FakeKeyService::keyFor(const std::string &deriveKeyId) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_keys.find(deriveKeyId);
    return found == m_keys.end() ? Bytes() : found->second;
}
