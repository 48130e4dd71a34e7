#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace devplatform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// An answer scripted by a test for one path. A status of 0 never reaches the wire: such a
// reply is refused by SetReply/PushReply.
struct ScriptedReply
{
    ScriptedReply() = default;
    ScriptedReply(int status, std::string body, std::string contentType = "application/json;charset=utf-8")
        : status(status)
        , body(std::move(body))
        , contentType(std::move(contentType))
    {
    }

    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=utf-8";
    HeaderList headers; // extra response headers
    int delayMs = 0; // held this long before the answer goes out (Stop() cuts the wait short)
};

// One part of a multipart/form-data body as the server parsed it.
struct FormPart
{
    std::string name;
    std::string fileName; // empty for a text part
    std::string contentType;
    std::string content;
};

// One request as it reached the server.
struct RecordedRequest
{
    std::string method;
    std::string path; // percent-decoded, without the query
    std::string rawPath; // as sent on the request line, without the query
    std::string query; // after '?', as sent; empty when there is none
    HeaderList headers; // names as sent, sorted by name (the server library keeps them so)
    std::string body; // empty for multipart bodies: see parts
    std::vector<FormPart> parts;
    int status = 0; // the status the server answered with
    std::int64_t receivedAtMs = 0; // milliseconds since the epoch

    // Header lookups ignore the letter case of the name.
    bool HasHeader(const std::string &name) const;
    std::string Header(const std::string &name) const; // empty when absent
    // The first value of a query parameter, percent-decoded; empty when absent.
    std::string QueryParam(const std::string &name) const;
    const FormPart *Part(const std::string &name) const; // null when absent
};

// One successful login through the login page.
struct LoginRecord
{
    std::string userName;
    std::string token; // platform token ("token")
    std::string zylToken; // consumer-cloud token ("zylToken")
    std::string salt; // request-signing key ("salt")
    bool loggedOut = false;
};

// One object stored by the object-storage upload.
struct StoredObject
{
    std::string key;
    std::string fileName; // the file part's own file name
    std::string contentType;
    std::string content;
};

} // namespace devplatform
