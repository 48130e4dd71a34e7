/*
 * Plays the key-sync server on one background thread, which takes connections one after another
 * and answers their lines in turn. serve() splits the stream into lines and decrypts them,
 * handle() picks the answer, and scripted drops, replies and failures come before the real
 * protocol steps. The session random belongs to a connection, while device keys, scripts and
 * records belong to the server and outlive connections. Test threads and the server thread share
 * those under m_mutex, and a pipe tells the thread to stop.
 */
#include "FakeKeySyncServer.h"
#include "OpenSslSm4.h"

#include "GMCrypto/Sm2.h"

#include <cjson/cJSON.h>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

std::string hex(const unsigned char *data, size_t len)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < len; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// An odd digit at the end is ignored: "ABC" gives the single byte 0xAB.
Bytes unhex(const std::string &text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// SM4 output feedback under the session random with a zero IV, by OpenSSL.
std::string sessionCrypt(const unsigned char key[16], const std::string &in)
{
    const Bytes out = openSslSm4("SM4-OFB", true, Bytes(key, key + 16), Bytes(), Bytes(in.begin(), in.end()));
    return std::string(out.begin(), out.end());
}

// Line breaks are taken out first, since EVP_DecodeBlock accepts none between the characters.
// Malformed text gives an empty string.
std::string base64Decode(const std::string &lines)
{
    std::string text;
    for (char c : lines) {
        if (c != '\n' && c != '\r')
            text += c;
    }
    std::string out(text.size(), '\0');
    const int len = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (len < 0)
        return std::string();
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" decodes to 3 bytes, of which the two
    // "=" are taken off to leave 1.
    size_t padding = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        ++padding;
    out.resize(static_cast<size_t>(len) - padding);
    return out;
}

// Takes ownership of params: it becomes part of root and is freed with it, so the caller must not
// touch it afterwards.
std::string reply(const std::string &method, const std::string &name, cJSON *params)
{
    cJSON *root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "method", method.c_str());
    cJSON_AddStringToObject(root, "name", name.c_str());
    cJSON_AddItemToObject(root, "params", params);
    char *text = cJSON_PrintUnformatted(root);
    std::string out = text;
    cJSON_free(text);
    cJSON_Delete(root);
    return out;
}

cJSON *codeParams(int code)
{
    cJSON *params = cJSON_CreateObject();
    cJSON_AddNumberToObject(params, "errorCode", code);
    return params;
}

// A missing field, a value that is no string and null params all give an empty string, so handle()
// can go on with a request that did not parse.
std::string textOf(const cJSON *params, const char *name)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(params, name);
    return cJSON_IsString(item) ? item->valuestring : std::string();
}

// Loops because send() may take just part of the data. MSG_NOSIGNAL turns a closed peer into an
// error return; otherwise SIGPIPE could end the whole test process.
void sendAll(int fd, const std::string &data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

struct FakeKeySyncServer::Connection
{
    unsigned char session[16] = {};
    bool sessionSet = false;
    // The hash of the latest valid "firstStep", kept until "thirdStep" verifies a signature over
    // it; both steps must therefore use one connection.
    unsigned char pendingE[32] = {};
};

FakeKeySyncServer::FakeKeySyncServer(const std::string &address, int port)
{
    SM2_Init_ECCParameter();
    EccPublicKeyBlob pub;
    EccPrivateKeyBlob priv;
    SM2_GenerateKeyPair(&pub, &priv);
    m_verifyKeyHex = hex(pub.XCoordinate, 64) + hex(pub.YCoordinate, 64);
    m_verifyPrivate.assign(
        reinterpret_cast<unsigned char *>(&priv), reinterpret_cast<unsigned char *>(&priv) + sizeof priv);

    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Lets a new server bind the same address and port while closed connections of an earlier one
    // still linger.
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    if (bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(m_listen, 8) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        close(m_listen);
        throw std::runtime_error("fake key sync: cannot listen on " + address);
    }
    if (pipe(m_wake) != 0)
        throw std::runtime_error("fake key sync: no pipe");
    // Started last, because run() uses the listening socket and the pipe at once. The socket
    // already listens, so a client may connect as soon as the constructor returns.
    m_thread = std::thread([this] { run(); });
}

FakeKeySyncServer::~FakeKeySyncServer()
{
    // The byte is never read, so the pipe stays readable: it ends the wait in serve() and then the
    // one in run(). The descriptors are closed after the join, when the thread no longer polls
    // them.
    const char stop = 'x';
    if (write(m_wake[1], &stop, 1) != 1)
        perror("fake key sync");
    m_thread.join();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

// A second call for the same method replaces the code and the remaining count, while dropNext()
// adds up its calls.
void FakeKeySyncServer::failNext(const std::string &method, int code, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[method] = { code, times };
}

void FakeKeySyncServer::replyNext(const std::string &method, const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawReplies[method] = text;
}

void FakeKeySyncServer::dropNext(const std::string &method)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_drops[method];
}

void FakeKeySyncServer::setServerNotifyFirst(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notifyFirst = on;
}

std::vector<std::string> FakeKeySyncServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// The slash is part of the comparison, so a method whose name merely begins with this one is not
// counted.
int FakeKeySyncServer::requestCount(const std::string &method) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const std::string &r : m_requests)
        count += r.compare(0, method.size() + 1, method + "/") == 0 ? 1 : 0;
    return count;
}

int FakeKeySyncServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

bool FakeKeySyncServer::lastClientCheckValid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastCheckValid;
}

size_t FakeKeySyncServer::deviceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.size();
}

std::string FakeKeySyncServer::wireText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wire;
}

// Connection count, devices and pending scripts stay as they are.
void FakeKeySyncServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
    m_wire.clear();
}

void FakeKeySyncServer::run()
{
    for (;;) {
        pollfd fds[2] = { { m_listen, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0 && errno == EINTR)
            continue;
        // Looked at before accepting, so a waiting client does not delay the stop. Past this point
        // the listening socket is what woke the poll.
        if (fds[1].revents)
            return;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_connections;
        }
        // Runs to the end of the connection; meanwhile further clients wait in the listen queue.
        serve(fd);
        close(fd);
    }
}

void FakeKeySyncServer::serve(int fd)
{
    Connection conn;
    // Keeps what arrived beyond the current line, since one receive may hold part of a request or
    // several.
    std::string buffer;
    char chunk[4096];
    for (;;) {
        size_t end;
        while ((end = buffer.find("\r\n")) == std::string::npos) {
            pollfd fds[2] = { { fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
            // Ten seconds without data, or the stop signal, ends the connection.
            if (poll(fds, 2, 10000) <= 0 || fds[1].revents)
                return;
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        const std::string wire = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        // "{" is not in the Base64 alphabet, so the first character tells plain JSON from an
        // encrypted line, whether or not a session has begun.
        const bool plain = !wire.empty() && wire[0] == '{';
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_wire += wire + "\n";
        }
        const std::string text = plain ? wire : sessionCrypt(conn.session, base64Decode(wire));
        bool terminator = true, drop = false;
        const std::string answer = handle(conn, text, terminator, drop);
        // run() closes the socket after this return, which the client sees as a connection ended
        // without an answer.
        if (drop)
            return;
        bool notify;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            notify = m_notifyFirst;
        }
        if (notify) {
            sendAll(fd, reply("serverNotify", "server", codeParams(0)));
            // Lets the client take the notice in a receive of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Requests end in CR LF, answers in a single LF, or in nothing when handle() clears the
        // terminator.
        sendAll(fd, answer + (terminator ? "\n" : ""));
    }
}

// Records the request, then takes the first that applies: a drop, a raw reply, a failure, the real
// step. With both replyNext() and failNext() set for a method, the raw reply goes out first and
// the failure waits for the next request.
std::string FakeKeySyncServer::handle(Connection &conn, const std::string &plain, bool &terminator, bool &drop)
{
    cJSON *root = cJSON_Parse(plain.c_str());
    const std::string method = textOf(root, "method");
    const std::string name = textOf(root, "name");
    const cJSON *params = cJSON_GetObjectItemCaseSensitive(root, "params");
    const std::string device = textOf(params, "DeviceSN");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(method + "/" + name);
    std::string out;
    // Output feedback XORs a key stream, so the same function encrypts here and decrypts in
    // serve(). Before a session random is known, text goes out plain.
    auto seal = [&](const std::string &json) { return conn.sessionSet ? sessionCrypt(conn.session, json) : json; };
    if (m_drops[method] > 0) {
        --m_drops[method];
        drop = true;
    } else if (m_rawReplies.count(method)) {
        // Does not take the random of a "syncSign.checkServer" request, so on a fresh connection
        // such a raw reply leaves unencrypted.
        out = seal(m_rawReplies[method]);
        m_rawReplies.erase(method);
    } else if (m_failures.count(method) && m_failures[method].second > 0) {
        --m_failures[method].second;
        // Even a refused check starts the session, so the error reply is encrypted like the normal
        // one and later lines can be decrypted.
        if (method == "syncSign.checkServer") {
            const Bytes random = unhex(textOf(params, "rand"));
            memcpy(conn.session, random.data(), std::min<size_t>(16, random.size()));
            conn.sessionSet = true;
        }
        out = seal(reply(method, "server", codeParams(m_failures[method].first)));
        terminator = method != "syncDelete";
    } else if (method == "syncSign.getPubKey") {
        // "P1" is X then Y, 64 bytes each. With another length p1 keeps zero coordinates, and the
        // result of SM2_GenKeyComponent2 decides the error code.
        const Bytes p1Fields = unhex(textOf(params, "P1"));
        EccPublicKeyBlob p1 {};
        p1.BitLen = 256;
        if (p1Fields.size() == 128) {
            memcpy(p1.XCoordinate, p1Fields.data(), 64);
            memcpy(p1.YCoordinate, p1Fields.data() + 64, 64);
        }
        EccPrivateKeyBlob d2;
        EccPublicKeyBlob joint;
        cJSON *answer = codeParams(SM2_GenKeyComponent2(&p1, &d2, &joint) == 0 ? 0 : -1);
        cJSON_AddStringToObject(answer, "P", (hex(joint.XCoordinate, 64) + hex(joint.YCoordinate, 64)).c_str());
        // Asking again for a known device replaces its keys. d2 is the server's half for later
        // signing; joint serves to verify the client's check.
        Device &d = m_devices[device];
        d.d2.assign(reinterpret_cast<unsigned char *>(&d2), reinterpret_cast<unsigned char *>(&d2) + sizeof d2);
        d.joint.assign(
            reinterpret_cast<unsigned char *>(&joint), reinterpret_cast<unsigned char *>(&joint) + sizeof joint);
        // Not passed through seal(): this answer is plain even within a session.
        out = reply(method, "server", answer);
    } else if (method == "syncSign.checkServer") {
        // The random must be set before seal() runs, as this answer is already encrypted under it.
        const Bytes random = unhex(textOf(params, "rand"));
        memcpy(conn.session, random.data(), std::min<size_t>(16, random.size()));
        conn.sessionSet = true;
        // The hash takes a public key as input; a zero one is given, so the verifier must hash
        // with zero coordinates too, not with the verification key.
        EccPublicKeyBlob zero {};
        zero.BitLen = 256;
        unsigned char e[32];
        SM2_Sm3Hash(conn.session, 16, reinterpret_cast<const unsigned char *>("1234567812345678"), 16, &zero, e);
        EccSignatureBlob sig;
        SM2_Sign(1, reinterpret_cast<const EccPrivateKeyBlob *>(m_verifyPrivate.data()), e, 32, &sig);
        cJSON *answer = codeParams(0);
        cJSON_AddStringToObject(answer, "sign", hex(reinterpret_cast<unsigned char *>(&sig), 128).c_str());
        out = seal(reply(method, "server", answer));
    } else if ((method == "syncSign.checkClient" || method == "syncSign.sign") && name == "firstStep") {
        const auto found = m_devices.find(device);
        const Bytes e = unhex(textOf(params, "hash"));
        const Bytes record = unhex(textOf(params, "sign1"));
        unsigned char server[96];
        // Stays the answer when the device is unknown or a field has the wrong size: "hash" must
        // be 32 bytes (64 digits) and "sign1" 128 (256 digits).
        int code = -2005;
        if (found != m_devices.end() && e.size() == 32 && record.size() == 128) {
            code = SM2_KeyComponent2Sign(
                reinterpret_cast<const EccPrivateKeyBlob *>(found->second.d2.data()), e.data(), record.data(), server);
            memcpy(conn.pendingE, e.data(), 32);
        }
        cJSON *answer = codeParams(code);
        // "sign2", 96 bytes as 192 digits, is sent just on success; otherwise the server array
        // holds no result.
        if (code == 0)
            cJSON_AddStringToObject(answer, "sign2", hex(server, 96).c_str());
        out = seal(reply(method, "server", answer));
    } else if (method == "syncSign.checkClient" && name == "thirdStep") {
        const auto found = m_devices.find(device);
        const Bytes sig = unhex(textOf(params, "sign"));
        // The device and size tests come first, as the verification reads the stored joint key and
        // all 128 signature bytes. The outcome goes both to lastClientCheckValid() and into the
        // error code.
        m_lastCheckValid = found != m_devices.end() && sig.size() == 128
            && SM2_Verify(1, reinterpret_cast<const EccPublicKeyBlob *>(found->second.joint.data()), conn.pendingE, 32,
                   reinterpret_cast<const EccSignatureBlob *>(sig.data()))
                == 0;
        out = seal(reply(method, "fourthStep", codeParams(m_lastCheckValid ? 0 : -1)));
    } else if (method == "syncDelete") {
        // Deleting an unknown device changes nothing and still answers 0.
        m_devices.erase(device);
        out = seal(reply(method, "server", codeParams(0)));
        // This answer carries no line end, as with a scripted failure of the same method, so a
        // client cannot wait for one here.
        terminator = false;
    } else {
        // Whatever matches no step above, such as "syncSign.sign" under another name than
        // "firstStep", is acknowledged with code 0.
        out = seal(reply(method, "server", codeParams(0)));
    }
    cJSON_Delete(root);
    return out;
}
