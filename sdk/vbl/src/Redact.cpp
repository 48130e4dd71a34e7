#include "vbl/Redact.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace vbl {

namespace {

const char kMask[] = "******";

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSpace(char c) { return IsBlank(c) || c == '\r' || c == '\n'; }

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A "\u0074"-style escape at 'pos', with any number of backslashes in front (a JSON text inside a JSON string
// doubles them). Returns the index after it and the character it stands for, or 'pos' when there is none or the
// character is no name character.
size_t NameEscapeEnd(const std::string &text, size_t pos, char &decoded)
{
    size_t i = pos;
    while (i < text.size() && text[i] == '\\')
        ++i;
    if (i == pos || i + 5 > text.size() || text[i] != 'u')
        return pos;
    unsigned value = 0;
    for (size_t k = i + 1; k < i + 5; ++k) {
        const char c = text[k];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return pos;
        value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    if (value > 0x7f || !IsNameChar(char(value)))
        return pos;
    decoded = char(value);
    return i + 5;
}

// The words of a name: "zylToken" -> zyl, token; "access_token" -> access, token; "Set-Cookie" -> set, cookie.
std::vector<std::string> NameWords(const std::string &name)
{
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(Lower(word));
        word.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            flush();
            continue;
        }
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        if (upper && !word.empty()) {
            const bool afterLower = std::islower(static_cast<unsigned char>(word.back()));
            const bool beforeLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
            if (afterLower || (beforeLower && std::isupper(static_cast<unsigned char>(word.back()))))
                flush();
        }
        word += c;
    }
    flush();
    return words;
}

// Names whose values run to the end of their line: header values hold blanks, commas and semicolons of their own.
bool IsLineValueName(const std::string &name)
{
    for (const std::string &word : NameWords(name)) {
        if (word == "cookie" || word == "auth" || word == "authorization")
            return true;
    }
    return false;
}

// A word after a secret name without ':' or '=' ("token dp-3f9a…") is masked when it looks like a credential rather
// than a word of a sentence ("token expired").
bool LooksLikeCredential(const std::string &word)
{
    if (word.size() >= 20)
        return true;
    if (word.size() < 4)
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (std::isdigit(c) || (i > 0 && std::isupper(c)) || std::strchr("-_.+/=~$@!#%*", c))
            return true;
    }
    return false;
}

// The quote that opens a value at 'pos': ", ' or a quote escaped by one or more backslashes; empty when none.
std::string QuoteAt(const std::string &text, size_t pos)
{
    if (pos >= text.size())
        return std::string();
    if (text[pos] == '"' || text[pos] == '\'')
        return text.substr(pos, 1);
    size_t i = pos;
    while (i < text.size() && text[i] == '\\')
        ++i;
    if (i > pos && i < text.size() && text[i] == '"')
        return text.substr(pos, i + 1 - pos);
    return std::string();
}

// Index of the closing quote of a value whose content starts at 'start'; the text's end when it is missing.
size_t QuotedEnd(const std::string &text, size_t start, const std::string &quote)
{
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

// Index just past the object or array that opens at 'pos' (strings inside are skipped); the text's end when it
// is not closed.
size_t StructureEnd(const std::string &text, size_t pos)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (inString)
            continue;
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return text.size();
}

// Index just past a bare value at 'pos': "Bearer x", "Basic x" and "Digest x" count as one value.
size_t BareValueEnd(const std::string &text, size_t pos)
{
    size_t i = pos;
    for (const char *scheme : { "bearer ", "basic ", "digest " }) {
        const size_t len = std::strlen(scheme);
        if (Lower(text.substr(pos, len)) == scheme) {
            i = pos + len;
            break;
        }
    }
    while (i < text.size()) {
        const char c = text[i];
        if (c == '&' || c == ',' || c == ';' || c == '}' || c == ']' || c == '\r' || c == '\n' || c == '"'
            || c == '\\' || c == ' ' || c == '\t')
            break;
        ++i;
    }
    return i;
}

size_t LineEnd(const std::string &text, size_t pos)
{
    size_t i = pos;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n')
        ++i;
    return i;
}

// After a secret name that ends at 'nameEnd' (and began at 'nameStart' of a line that began at 'lineStart'):
// appends what follows up to and including the masked value to 'out' and returns the index after it, or returns
// 'nameEnd' with nothing appended when no value follows.
size_t MaskValue(const std::string &text, const std::string &name, size_t nameStart, size_t nameEnd,
    size_t lineStart, std::string &out)
{
    const size_t n = text.size();
    size_t j = nameEnd;
    const std::string nameQuote = QuoteAt(text, j);
    j += nameQuote.size();
    bool blank = false;
    bool lineBreak = false;
    while (j < n && IsSpace(text[j])) {
        lineBreak = lineBreak || text[j] == '\n';
        blank = true;
        ++j;
    }
    if (j >= n)
        return nameEnd;

    auto masked = [&](size_t valueStart, size_t resumeAt) {
        out.append(text, nameEnd, valueStart - nameEnd);
        out += kMask;
        return resumeAt;
    };

    const char separator = text[j];
    if (separator == ':' || separator == '=') {
        size_t v = j + 1;
        while (v < n && IsBlank(text[v]))
            ++v;
        if (v < n && (text[v] == '\r' || text[v] == '\n')) {
            // "salt:" and its value on the next line.
            while (v < n && IsSpace(text[v]))
                ++v;
            const size_t end = BareValueEnd(text, v);
            return end > v ? masked(v, end) : nameEnd;
        }
        const std::string quote = QuoteAt(text, v);
        if (!quote.empty()) {
            const size_t start = v + quote.size();
            const size_t end = QuotedEnd(text, start, quote);
            return end > start ? masked(start, end) : nameEnd;
        }
        if (v < n && (text[v] == '{' || text[v] == '['))
            return masked(v, StructureEnd(text, v));
        // A header ("Cookie: a=1; b=2", "Authorization: Digest username=…, response=…", or any secret name that
        // opens its line): the value is the rest of the line.
        bool opensLine = nameQuote.empty();
        for (size_t k = lineStart; k < nameStart && opensLine; ++k)
            opensLine = IsBlank(text[k]);
        if ((separator == ':' && opensLine) || IsLineValueName(name)) {
            const size_t end = LineEnd(text, v);
            return end > v ? masked(v, end) : nameEnd;
        }
        const size_t end = BareValueEnd(text, v);
        return end > v ? masked(v, end) : nameEnd;
    }
    if (separator == '[' && !blank && nameQuote.empty()) {
        // "token[dp-3f9a]": the bracketed value, as log lines print their values.
        size_t end = j + 1;
        while (end < n && text[end] != ']' && text[end] != '\n')
            ++end;
        return end > j + 1 ? masked(j + 1, end) : nameEnd;
    }
    if (blank && nameQuote.empty()) {
        // "token dp-3f9a", or the value on the line after its name.
        size_t end = j;
        while (end < n && !IsSpace(text[end]) && !std::strchr(",;)]}\"'", text[end]))
            ++end;
        if (end > j && (lineBreak || LooksLikeCredential(text.substr(j, end - j))))
            return masked(j, end);
    }
    return nameEnd;
}

// The text with the mask in place of each of the ranges [first, second), given in order and apart; a range that
// already holds the mask stays as it is.
void MaskRanges(std::string &text, const std::vector<std::pair<size_t, size_t>> &ranges)
{
    std::string out;
    size_t copied = 0;
    for (const auto &range : ranges) {
        if (text.compare(range.first, range.second - range.first, kMask) == 0)
            continue;
        out.append(text, copied, range.first - copied);
        out += kMask;
        copied = range.second;
    }
    if (copied == 0)
        return;
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

// Masks the word after every "Bearer " (header values, logged request dumps).
void MaskBearer(std::string &text)
{
    const std::string word = "bearer ";
    const std::string lower = Lower(text);
    std::vector<std::pair<size_t, size_t>> words;
    size_t pos = 0;
    while ((pos = lower.find(word, pos)) != std::string::npos) {
        const size_t start = pos + word.size();
        size_t end = start;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"'
            && text[end] != '\\' && text[end] != ',')
            ++end;
        if (end > start)
            words.emplace_back(start, end);
        pos = end;
    }
    MaskRanges(text, words);
}

// Index just past the "//" after a scheme's ':' at 'colon' ("http://", also "http:\/\/" as JSON may escape its
// slashes, with any number of backslashes); 'colon' when there is none.
size_t AuthorityStart(const std::string &text, size_t colon)
{
    size_t i = colon + 1;
    for (int slash = 0; slash < 2; ++slash) {
        while (i < text.size() && text[i] == '\\')
            ++i;
        if (i >= text.size() || text[i] != '/')
            return colon;
        ++i;
    }
    return i;
}

// Whether the characters before the ':' at 'colon' end in a scheme ("http", "rtsp", "svn+ssh").
bool SchemeBefore(const std::string &text, size_t colon)
{
    size_t start = colon;
    while (start > 0) {
        const unsigned char c = static_cast<unsigned char>(text[start - 1]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            break;
        --start;
    }
    return start < colon && std::isalpha(static_cast<unsigned char>(text[start]));
}

// Masks the user part of every address that has one ("http://admin:pw@host/" -> "http://******@host/"): a
// password there has no name to go by. The host part runs to the first character no host or user part holds
// unencoded; the user part ends at the last "@" in it, as browsers read "a:p@ss@host".
void MaskUserInfo(std::string &text)
{
    std::vector<std::pair<size_t, size_t>> users;
    for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        const size_t start = AuthorityStart(text, colon);
        if (start == colon || !SchemeBefore(text, colon))
            continue;
        size_t end = start;
        while (end < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[end]);
            if (c <= ' ' || c == 0x7f || std::strchr("/?#\\\"'<>[]{}|^`", c))
                break;
            ++end;
        }
        const size_t at = text.rfind('@', end - 1);
        if (at == std::string::npos || at <= start)
            continue;
        users.emplace_back(start, at);
        colon = at;
    }
    MaskRanges(text, users);
}

} // namespace

bool IsSecretName(const std::string &name)
{
    // Long enough to mean a secret wherever they stand in a name ("userPassword", "ACCESS_TOKEN", "JSESSIONID").
    // A device's account name ("devUser") goes with its password.
    static const char *const kParts[]
        = { "token", "password", "passwd", "passphrase", "secret", "salt", "credential", "authorization", "apikey",
              "privatekey", "accesskey", "signature", "devpass", "devuser", "signkey", "sessionid", "cookie" };
    // Short ones count only as a word of their own: "pin" but not "mapping", "key" but not "keyword".
    static const char *const kWords[]
        = { "auth", "pass", "pwd", "pin", "key", "sign", "ticket", "sid", "otp", "cookie" };
    std::string joined;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            joined += char(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char *part : kParts) {
        if (joined.find(part) != std::string::npos)
            return true;
    }
    for (const std::string &word : NameWords(name)) {
        for (const char *secret : kWords) {
            if (word == secret)
                return true;
        }
    }
    return false;
}

std::string RedactSecrets(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    size_t lineStart = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char escaped = 0;
        const bool nameStarts = IsNameChar(text[i]) || NameEscapeEnd(text, i, escaped) != i;
        if (!nameStarts) {
            if (text[i] == '\n')
                lineStart = i + 1;
            out += text[i++];
            continue;
        }
        // A name, its "\u0074"-escaped letters read as the letters they stand for.
        const size_t start = i;
        std::string name;
        while (i < n) {
            if (IsNameChar(text[i])) {
                name += text[i++];
                continue;
            }
            const size_t next = NameEscapeEnd(text, i, escaped);
            if (next == i)
                break;
            name += escaped;
            i = next;
        }
        out.append(text, start, i - start);
        if (IsSecretName(name))
            i = MaskValue(text, name, start, i, lineStart, out);
    }
    MaskBearer(out);
    MaskUserInfo(out);
    return out;
}

} // namespace vbl
