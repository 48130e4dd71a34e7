#include "vbl/Redact.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vbl {

namespace {

const char kMask[] = "******";

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Index just past a value that starts at 'pos'; quoted values end at their closing quote
// (escaped as \" inside an outer JSON string too), bare values at a delimiter.
size_t ValueEnd(const std::string &text, size_t pos, std::string &quote)
{
    quote.clear();
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        quote = text.substr(pos, 1);
    } else if (pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == '"') {
        quote = "\\\"";
    }
    if (!quote.empty()) {
        size_t start = pos + quote.size();
        size_t i = start;
        while (i < text.size()) {
            if (quote.size() == 1 && text[i] == '\\') {
                i += 2;
                continue;
            }
            if (text.compare(i, quote.size(), quote) == 0)
                return i;
            ++i;
        }
        return text.size();
    }
    size_t i = pos;
    // "Bearer <token>" and "Basic <credentials>" are one value.
    for (const char *scheme : {"bearer ", "basic "}) {
        const size_t len = std::strlen(scheme);
        if (Lower(text.substr(pos, len)) == scheme) {
            i = pos + len;
            break;
        }
    }
    while (i < text.size()) {
        char c = text[i];
        if (c == '&' || c == ',' || c == ';' || c == '}' || c == ']' || c == '\r' || c == '\n' || c == '"'
            || c == '\\' || c == ' ' || c == '\t')
            break;
        ++i;
    }
    return i;
}

// Masks the word after every "Bearer " (header values, logged request dumps).
void MaskBearer(std::string &text)
{
    const std::string word = "bearer ";
    std::string lower = Lower(text);
    size_t pos = 0;
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    while ((pos = lower.find(word, pos)) != std::string::npos) {
        size_t start = pos + word.size();
        size_t end = start;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"'
               && text[end] != '\\' && text[end] != ',')
            ++end;
        if (end > start) {
            out.append(text, copied, start - copied);
            out += kMask;
            copied = end;
        }
        pos = end;
    }
    if (copied == 0)
        return;
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

} // namespace

bool IsSecretName(const std::string &name)
{
    static const char *const kWords[] = {"token",     "password", "passwd",        "pwd",    "secret",
                                         "salt",      "credential", "authorization", "apikey", "privatekey",
                                         "accesskey", "signature", "devpass",       "sign_key", "signkey"};
    const std::string lower = Lower(name);
    for (const char *w : kWords) {
        if (lower.find(w) != std::string::npos)
            return true;
    }
    return false;
}

std::string RedactSecrets(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (!IsNameChar(text[i])) {
            out += text[i++];
            continue;
        }
        size_t start = i;
        while (i < n && IsNameChar(text[i]))
            ++i;
        out.append(text, start, i - start);
        if (!IsSecretName(text.substr(start, i - start)))
            continue;
        // name, optional closing quote (plain or escaped), blanks, ':' or '=', blanks, value
        size_t j = i;
        if (j + 1 < n && text[j] == '\\' && text[j + 1] == '"')
            j += 2;
        else if (j < n && (text[j] == '"' || text[j] == '\''))
            ++j;
        while (j < n && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        if (j >= n || (text[j] != ':' && text[j] != '='))
            continue;
        ++j;
        while (j < n && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        std::string quote;
        size_t valueEnd = ValueEnd(text, j, quote);
        size_t valueStart = j + quote.size();
        if (valueEnd <= valueStart && quote.empty())
            continue;
        out.append(text, i, valueStart - i);
        if (valueEnd > valueStart)
            out += kMask;
        i = valueEnd;
    }
    MaskBearer(out);
    return out;
}

} // namespace vbl
