#pragma once

#include <string>

namespace Tarvex {
namespace Halvik {

// Values of the build that the key-management client needs, read from "kms-settings.json" in
// its configuration folder. Absent values keep defaults that reach nothing: a documentation
// address, empty identifiers and a verification key no signature verifies against.
struct KmsSettings
{
    static constexpr const char *kFileName = "kms-settings.json";

    std::string serverAddr = "192.0.2.1";
    std::string organisationId;
    std::string applicationId;
    // X field then Y field of the key-sync server's verification key, 256 hexadecimal digits.
    std::string syncVerifyKey = std::string(256, '0');
    // The key service's public key as the 68-byte record of its key reply, Base64; empty: fetched.
    std::string servicePublicKey;

    // folder ends with the separator. A missing file gives the defaults; a file that is not a
    // JSON object, or a member of the wrong kind, keeps the default of that member.
    static KmsSettings load(const std::string &folder);
};

} // namespace Halvik
} // namespace Tarvex
