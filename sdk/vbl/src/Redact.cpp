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

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// A character that ends the host part of an address, and with it a user part that holds nothing unusual.
bool EndsHost(char c) { return c == ' ' || IsControl(c) || std::strchr("/?#\\\"'<>[]{}|^`", c); }

// Index just past the slashes after a scheme's ':' at 'colon': "//", also "\/\/" as JSON may escape them, and the
// "/" or "\\" of an address typed loosely; 'colon' when none follow.
size_t SlashesEnd(const std::string &text, size_t colon)
{
    size_t i = colon + 1;
    int slashes = 0;
    int backslashes = 0;
    for (; i < text.size() && (text[i] == '/' || text[i] == '\\'); ++i)
        ++(text[i] == '/' ? slashes : backslashes);
    // One backslash alone escapes what follows ("label:\"x\"").
    return slashes > 0 || backslashes >= 2 ? i : colon;
}

// Index where the scheme that ends at the ':' at 'colon' begins ("http", "rtsp", "svn+ssh"); npos when none does.
size_t SchemeStart(const std::string &text, size_t colon)
{
    size_t start = colon;
    while (start > 0) {
        const unsigned char c = static_cast<unsigned char>(text[start - 1]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            break;
        --start;
    }
    return start < colon && std::isalpha(static_cast<unsigned char>(text[start])) ? start : std::string::npos;
}

// Index just past the slashes of a scheme-relative address ("//host/x", also "\/\/host") that begins at 'pos'; npos
// when none does. One begins at the start of the text or after a blank, a quote or what opens a value, never inside
// a word or a path.
size_t SchemeRelativeStart(const std::string &text, size_t pos)
{
    const size_t slashes = text.compare(pos, 2, "//") == 0 ? 2 : text.compare(pos, 4, "\\/\\/") == 0 ? 4 : 0;
    if (slashes == 0
        || (pos > 0 && !std::isspace(static_cast<unsigned char>(text[pos - 1])) && !IsQuote(text[pos - 1])
            && !std::strchr("=([{<,;", text[pos - 1])))
        return std::string::npos;
    return pos + slashes;
}

// Whether the text at 'pos' is a port: one to five digits up to 65535, then the end of the host part.
bool PortAt(const std::string &text, size_t pos)
{
    size_t i = pos;
    unsigned value = 0;
    while (i < text.size() && i - pos < 6 && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10 + unsigned(text[i++] - '0');
    return i > pos && i - pos <= 5 && value <= 65535 && (i == text.size() || EndsHost(text[i]));
}

// Index of the end of an address's value from 'pos': a control character, a quote that closes (followed by the
// end, a blank or what follows a value), its backslashes with it, and outside quotes a blank too.
size_t AddressValueEnd(const std::string &text, size_t pos, bool quoted)
{
    for (size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (IsControl(c) || (c == ' ' && !quoted))
            return i;
        if (IsQuote(c)
            && (i + 1 == text.size() || std::isspace(static_cast<unsigned char>(text[i + 1]))
                || std::strchr(",;:)]}>", text[i + 1]))) {
            while (i > pos && text[i - 1] == '\\')
                --i;
            return i;
        }
    }
    return text.size();
}

// The last value an address's user part was looked for in: the addresses of one value share its end and its last
// "@", so that a long value holding many is read once.
struct AddressValue
{
    size_t from = std::string::npos;
    size_t end = std::string::npos;
    size_t lastAt = std::string::npos;
    bool quoted = false;
};

// Index of the last "@" in [from, end); npos when there is none.
size_t LastAt(const std::string &text, size_t from, size_t end)
{
    for (size_t k = end; k > from; --k) {
        if (text[k - 1] == '@')
            return k - 1;
    }
    return std::string::npos;
}

// Index of the "@" that ends the user part of the address whose host part would begin at 'authority' (the address
// itself begins at 'start'); npos when it has none. Browsers read the user part to the last "@" before the first
// "/", "?" or "#" ("a:p@ss@host"). A password holds what it likes, though, typed unencoded as often as not: once the
// user part has the shape "name:" and what follows is no port, it runs to the last "@" of the value, which ends at
// a blank or a closing quote ("http://admin:pa/ss@host/"), and only at a closing quote in a quoted value.
size_t UserInfoEnd(const std::string &text, size_t start, size_t authority, AddressValue &value)
{
    size_t end = authority;
    while (end < text.size() && !EndsHost(text[end]))
        ++end;
    size_t at = LastAt(text, authority, end);
    size_t name = authority;
    while (name < text.size() && !EndsHost(text[name]) && text[name] != ':' && text[name] != '@')
        ++name;
    if (name > authority && name < text.size() && text[name] == ':' && !PortAt(text, name + 1)) {
        const size_t from = name + 1;
        const bool quoted = start > 0 && IsQuote(text[start - 1]);
        if (value.end == std::string::npos || from < value.from || from > value.end || quoted != value.quoted) {
            value.from = from;
            value.end = AddressValueEnd(text, from, quoted);
            value.lastAt = LastAt(text, from, value.end);
            value.quoted = quoted;
        }
        if (value.lastAt != std::string::npos && value.lastAt > name)
            at = value.lastAt;
    }
    return at != std::string::npos && at > authority ? at : std::string::npos;
}

// Masks the user part of every address that has one ("http://admin:pw@host/" -> "http://******@host/"), also of
// addresses without a scheme ("//admin:pw@host/") or written loosely ("http:/", "http:\\"): a password there has no
// name to go by.
void MaskUserInfo(std::string &text)
{
    std::vector<std::pair<size_t, size_t>> users;
    AddressValue value;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = std::string::npos;
        size_t authority = std::string::npos;
        if (text[i] == ':') {
            start = SchemeStart(text, i);
            const size_t slashesEnd = SlashesEnd(text, i);
            if (start != std::string::npos && slashesEnd != i)
                authority = slashesEnd;
        } else {
            authority = SchemeRelativeStart(text, i);
            start = i;
        }
        if (authority == std::string::npos) {
            ++i;
            continue;
        }
        const size_t at = UserInfoEnd(text, start, authority, value);
        if (at == std::string::npos) {
            i = authority;
            continue;
        }
        users.emplace_back(authority, at);
        i = at + 1;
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
