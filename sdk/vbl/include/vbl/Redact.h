#pragma once

#include <string>

namespace vbl {

// Masks secrets in a text bound for a log. A value is masked when its name speaks of a token, password, pass, pin,
// key, salt, secret, credential, signature, sign, ticket, session id, cookie, authorisation or a device's account
// name, whatever shape carries it: JSON members (also escaped inside a JSON string, also with "\u0074"-escaped
// names; an object or array under such a name goes whole), header lines ("Cookie: …", "Authorization: Digest …" to
// the end of the line), query and form parameters, "name=value", "name: value", "name[value]", "name value" where
// the value looks like a credential, and a value on the line after its name. Anything after "Bearer " goes too, and
// so does the user part of an address ("rtsp://admin:12345@10.0.0.2/" gives "rtsp://******@10.0.0.2/"), also of
// one without a scheme ("//admin:pw@host/") or written loosely ("http:/", "http:\\"). A password there may hold
// "/", "?", "#", "@" or a quote unencoded: a user part "name:" that is no port runs to the last "@" before the
// value ends at a blank or a closing quote (a blank ends only an address outside quotes).
// Names stay readable; each value becomes "******".
std::string RedactSecrets(const std::string &text);

// True when a member or parameter of that name carries a secret.
bool IsSecretName(const std::string &name);

} // namespace vbl
