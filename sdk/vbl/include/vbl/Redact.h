#pragma once

#include <string>

namespace vbl {

// Masks secrets in a text bound for a log: the values of JSON members, query or form
// parameters and "name: value" / "name=value" pairs whose name speaks of a token, password,
// key, salt, secret, credential, signature or authorisation, and anything after "Bearer ".
// The names stay readable; each value becomes "******".
std::string RedactSecrets(const std::string &text);

// True when a member or parameter of that name carries a secret.
bool IsSecretName(const std::string &name);

} // namespace vbl
