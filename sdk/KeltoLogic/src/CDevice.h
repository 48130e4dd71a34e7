#pragma once

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace KeltoLogicDetail {

// A channel object handed out by a device object: a copy, freed by its Release.
class CChannel : public KeltoLogic::IChannel
{
public:
    CChannel(int kind, int number, bool localInput)
        : m_kind(kind)
        , m_number(number)
        , m_localInput(localInput)
    {
    }
    int GetKind() const override { return m_kind; }
    int GetNumber() const override { return m_number; }
    bool IsLocalInput() const override { return m_localInput; }
    void Release() override { delete this; }

private:
    ~CChannel() override = default;
    int m_kind;
    int m_number;
    bool m_localInput;
};

// What a device object knows: a copy of the organisation's record at the moment it is handed out.
struct DeviceRecord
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
    std::set<std::pair<int, int>> channels; // (kind, number) of the channels it has
    int localInputs = 0; // a decoder's own video inputs: numbers 0 .. localInputs - 1
    int streams = 1; // a camera's video streams
    std::string serial;
    std::string model;
};

// The device object the organisation module hands out, freed by its last Release. 'Face' is the
// interface it shows: IDevice, or IDeviceIPC for a camera.
template <class Face> class CDeviceObject : public Face
{
public:
    explicit CDeviceObject(DeviceRecord data)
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
    KeltoLogic::IChannel *GetChannel(int nKind, int nNumber) const override
    {
        const bool local = nKind == KeltoLogic::CHANNEL_KIND_VIDEO && nNumber >= 0 && nNumber < m_data.localInputs;
        if (!local && m_data.channels.count({ nKind, nNumber }) == 0)
            return nullptr;
        return new CChannel(nKind, nNumber, local);
    }
    void Release() override
    {
        if (--m_references == 0)
            delete this;
    }
    void AddRef() { ++m_references; }

protected:
    ~CDeviceObject() override = default;

    DeviceRecord m_data;
    std::atomic<int> m_references { 1 };
};

class CDevice final : public CDeviceObject<KeltoLogic::IDevice>
{
public:
    using CDeviceObject::CDeviceObject;
    using Data = DeviceRecord;

    // A camera's object also answers as an IDeviceIPC.
    static KeltoLogic::IDevice *Make(DeviceRecord data);

private:
    ~CDevice() override = default;
};

class CCameraDevice final : public CDeviceObject<KeltoLogic::IDeviceIPC>
{
public:
    using CDeviceObject::CDeviceObject;
    int GetStreamCount() const override { return m_data.streams; }

private:
    ~CCameraDevice() override = default;
};

inline KeltoLogic::IDevice *CDevice::Make(DeviceRecord data)
{
    if (data.type == KeltoLogic::DEVICE_TYPE_CAMERA)
        return new CCameraDevice(std::move(data));
    return new CDevice(std::move(data));
}

} // namespace KeltoLogicDetail
