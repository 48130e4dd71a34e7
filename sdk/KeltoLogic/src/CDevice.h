#pragma once

#include "KeltoLogic/IDevice.h"

#include <atomic>
#include <map>
#include <set>
#include <string>

namespace KeltoLogicDetail {

// The device object the organisation module hands out: a copy of what it knew at that moment,
// freed by its last Release.
class CDevice : public KeltoLogic::IDevice
{
public:
    struct Data
    {
        int type = 0;
        std::string name;
        std::string address;
        int port = 0;
        std::string user;
        std::string password;
        bool online = false;
        std::map<int, int> counts; // channels by kind
        std::set<int> present; // video inputs with a picture
        std::string serial;
        std::string model;
    };

    explicit CDevice(Data data)
        : m_data(std::move(data))
    {
    }

    int GetType() const override { return m_data.type; }
    std::string GetName() const override { return m_data.name; }
    std::string GetAddress() const override { return m_data.address; }
    int GetPort() const override { return m_data.port; }
    std::string GetUserName() const override { return m_data.user; }
    std::string GetPassword() const override { return m_data.password; }
    bool IsOnline() const override { return m_data.online; }
    int GetChannelCount(int nKind) const override
    {
        const auto found = m_data.counts.find(nKind);
        return found == m_data.counts.end() ? 0 : found->second;
    }
    bool IsChannelPresent(int nChannel) const override { return m_data.present.count(nChannel) != 0; }
    std::string GetSerialNumber() const override { return m_data.serial; }
    std::string GetModel() const override { return m_data.model; }
    bool GetFeatureFlag() const override { return false; }
    void Release() override
    {
        if (--m_references == 0)
            delete this;
    }
    void AddRef() { ++m_references; }

private:
    ~CDevice() override = default;

    Data m_data;
    std::atomic<int> m_references { 1 };
};

} // namespace KeltoLogicDetail
