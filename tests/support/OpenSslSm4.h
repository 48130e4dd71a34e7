#pragma once

#include <vector>

// SM4 of OpenSSL 3 without padding, the independent counterpart of the cipher library's own SM4 in
// tests and fakes. mode: "SM4-ECB", "SM4-CBC" or "SM4-OFB"; an empty iv counts as 16 zero bytes.
std::vector<unsigned char> openSslSm4(const char *mode, bool encrypt, const std::vector<unsigned char> &key,
    const std::vector<unsigned char> &iv, const std::vector<unsigned char> &in);
