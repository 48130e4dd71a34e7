#pragma once

#include "Brask/BraskExport.h"
#include "Brask/IFactoryUnknown.h"
#include "Brask/IUnknown.h"

#include <string>

namespace Tarvex {
namespace NetProtocol {

// Name resolution of the maker's network-protocol component "NetProtocol::DNSManager".
class BRASK_API IDNSManager : public Component::IUnknown
{
public:
    class BRASK_API IFactory : public Component::IFactoryUnknown
    {
    public:
        ~IFactory() override;
    };

    static const char *componentName() { return "NetProtocol::DNSManager"; }

    ~IDNSManager() override;

    // Slot 5: the address text of host (IPv4 when family is 0) within timeoutMs; false when the
    // name does not resolve in time.
    virtual bool getIPByDomain(const char *host, int family, std::string &ip, int timeoutMs, int reserved, int useCache)
        = 0;
};

} // namespace NetProtocol
} // namespace Tarvex
