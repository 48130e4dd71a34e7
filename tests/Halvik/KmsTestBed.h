#pragma once

#include "FakeKeyService.h"
#include "FakeKeySyncServer.h"
#include "TempProgramFolder.h"

#include "GMCrypto/Sm3.h"

#include <QDir>

#include <memory>
#include <string>

// "key.store." and the upper-case hexadecimal text of the first 8 bytes of SM3(device).
inline std::string keyStoreName(const std::string &device)
{
    unsigned char digest[32];
    sm3(reinterpret_cast<const unsigned char *>(device.data()), static_cast<int>(device.size()), digest);
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "key.store.";
    for (int i = 0; i < 8; ++i) {
        name += digits[digest[i] >> 4];
        name += digits[digest[i] & 15];
    }
    return name;
}

// Both fake key-management servers on a loopback address of the test's own (127.0.<net>.<n>,
// ports 8089 and 8080) and a temporary folder with "config" (holding the settings that point the
// client at them) and "log".
struct KmsTestBed
{
    // The servers start at once unless asked to wait for startServers().
    explicit KmsTestBed(int net, bool serversNow = true)
    {
        static int next = 1;
        address = "127.0." + std::to_string(net) + "." + std::to_string(next++);
        QDir(folder.path()).mkpath("config");
        QDir(folder.path()).mkpath("log");
        if (serversNow)
            startServers();
    }

    void startServers()
    {
        sync.reset(new FakeKeySyncServer(address));
        service.reset(new FakeKeyService(QString::fromStdString(address)));
        writeSettings();
    }

    void writeSettings(const std::string &extra = std::string())
    {
        folder.writeFile("config/kms-settings.json",
            QByteArray::fromStdString("{\"serverAddr\":\"" + address
                + "\",\"organisationId\":\"ORG-7\","
                  "\"applicationId\":\"APP-1\",\"syncVerifyKey\":\""
                + sync->verifyKeyHex() + "\"" + extra + "}"));
    }

    std::string configPath() const { return folder.filePath("config").toStdString(); }
    std::string logPath() const { return folder.filePath("log").toStdString(); }

    TempProgramFolder folder;
    std::string address;
    std::unique_ptr<FakeKeySyncServer> sync;
    std::unique_ptr<FakeKeyService> service;
};
