/*
 * Pulls a Base64 file out of JSON text with a state machine whose whole position lives in members,
 * so a piece may end inside an escape, a number or a Base64 group. Feed sends the bulk of strings
 * through DigitRun and PlainRun and each remaining byte through Step. BeginValue gives the
 * top-level "data" string its role, its digits go through m_out into the caller's buffer, and
 * EndData judges the text once it closes. Bytes are handed out before the verdict is known, so
 * they count as a file only if Finish, asked after the last Feed, returns Ok.
 */
#include "CommonExportManager/JsonFileReply.h"

#include <array>

namespace {

// What a byte is inside the "data" text.
enum Kind : signed char
{
    // 0..63: a Base64 digit of that value.
    kOther = -1, // any other character: the text is no Base64
    kBlank = -2, // skipped between Base64 digits
    kPad = -3, // '='
    kEscape = -4, // '\\'
    kQuote = -5, // '"': the end of the text
    kControl = -6, // a raw control character: no JSON
};

// All kinds that are not digits are negative, so "kind >= 0" is the digit test throughout. Tab and
// line breaks stay kControl: raw they are refused inside a string, and Escaped accepts their
// escaped forms by itself.
std::array<signed char, 256> MakeKinds()
{
    std::array<signed char, 256> kinds {};
    kinds.fill(kOther);
    for (int c = 0; c < 0x20; ++c)
        kinds[size_t(c)] = kControl;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        kinds[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    kinds[' '] = kBlank;
    kinds['='] = kPad;
    kinds['\\'] = kEscape;
    kinds['"'] = kQuote;
    return kinds;
}

// Must stay defined above kGroupBits, which is filled from it during static initialization; within
// one source file that runs in order of definition.
const std::array<signed char, 256> kKinds = MakeKinds();

// A whole group of four digits in one step: each character's six bits already in their place of
// the group's 24, and kNotDigit for a character that is no digit, so one test refuses the group.
constexpr quint32 kNotDigit = 1u << 24;

// The four places shift by 18, 12, 6 and 0. "TWFu" has the digits 19, 22, 5 and 46, which combine
// to 0x4D616E, the bytes of "Man".
std::array<std::array<quint32, 256>, 4> MakeGroupBits()
{
    std::array<std::array<quint32, 256>, 4> bits {};
    for (int place = 0; place < 4; ++place) {
        for (int c = 0; c < 256; ++c) {
            const int kind = kKinds[size_t(c)];
            bits[size_t(place)][size_t(c)] = kind < 0 ? kNotDigit : quint32(kind) << (18 - 6 * place);
        }
    }
    return bits;
}

const std::array<std::array<quint32, 256>, 4> kGroupBits = MakeGroupBits();

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

// Bytes already in 'file' are kept and added to, unless a top-level "data" begins in this piece.
// m_out and m_restart point at the caller's objects and are valid only during the call.
bool JsonFileReply::Feed(const char *data, qint64 size, QByteArray &file, bool &restart)
{
    restart = false;
    if (m_state == State::Broken)
        return false;
    // The "data" text gives at most three bytes for four it takes, and a group begun earlier or
    // its end adds a few more.
    m_out = &file;
    m_outUsed = file.size();
    m_restart = &restart;
    // Room is made once, up front, because DigitRun and Put write without checking bounds. A piece
    // of 1000 bytes gets 1000 - 250 + 8 = 758 bytes on top of what the file holds; the resize
    // after the loop cuts that to what was written.
    file.resize(int(m_outUsed + size - size / 4 + 8));
    const char *p = data;
    const char *const end = data + size;
    bool json = true;
    while (p < end) {
        if (m_state == State::String) {
            // A run stops at the first byte it cannot handle, and Step takes that one. A top-level
            // key has no run, since each of its characters must reach KeyCharacter.
            p = m_role == Role::Data ? DigitRun(p, end) : m_role == Role::Plain ? PlainRun(p, end) : p;
            if (p == end)
                break;
        }
        if (!Step(static_cast<unsigned char>(*p++))) {
            m_state = State::Broken;
            json = false;
            break;
        }
    }
    file.resize(m_outUsed);
    m_out = nullptr;
    m_restart = nullptr;
    return json;
}

JsonFileReply::Status JsonFileReply::Finish() const
{
    // A number has no closing character, so one at the top level ends only with the reply: "12" is
    // whole here, while "12." and "[12" are not.
    const bool number = m_state == State::Zero || m_state == State::Integer || m_state == State::Fraction
        || m_state == State::ExponentDigits;
    if (!(m_state == State::End || (number && m_stack.empty())))
        return NotJson;
    if (!m_topIsObject)
        return NotObject;
    // An empty "data" string passes: it has no digits and no padding, so the result is an empty
    // file.
    if (!m_success || !m_hasData || !m_dataIsFile)
        return NotAFile;
    return Ok;
}

JsonFileReply::Status JsonFileReply::Decode(const QByteArray &body, QByteArray *file)
{
    JsonFileReply reply;
    QByteArray bytes;
    bool restart = false;
    // The result of Feed can be ignored because a refusal leaves the state Broken, which Finish
    // reports as NotJson. An empty body is NotJson too, as its value is still due.
    reply.Feed(body.constData(), body.size(), bytes, restart);
    const Status status = reply.Finish();
    if (file)
        *file = status == Ok ? bytes : QByteArray();
    return status;
}

QString JsonFileReply::ErrorText(Status status)
{
    switch (status) {
    case Ok:
        return QString();
    case NotJson:
        return QStringLiteral("data from server error！");
    case NotObject:
    case NotAFile:
        break;
    }
    return QStringLiteral("data jsonobject from server error！");
}

const char *JsonFileReply::DigitRun(const char *p, const char *end)
{
    // Digits after padding are the slow step's to refuse.
    if (m_pads)
        return p;
    // The decoding state is worked on in locals and stored back at the end, so a group cut by the
    // piece's end goes on in the next call. After ten digits two groups are written and two digits
    // wait in m_bits.
    auto *out = reinterpret_cast<unsigned char *>(m_out->data());
    quint32 bits = m_bits;
    int digits = m_digits;
    int used = m_outUsed;
    for (; p < end; ++p) {
        // The text is almost all whole groups: four characters at a time, one character at a
        // time only for a group that holds something else or that a piece of the reply cut.
        if (digits == 0) {
            // Groups of four can be taken only with no digits pending; otherwise the characters
            // would be paired off across group borders.
            while (end - p >= 4) {
                const auto *group = reinterpret_cast<const unsigned char *>(p);
                const quint32 value = kGroupBits[0][group[0]] | kGroupBits[1][group[1]] | kGroupBits[2][group[2]]
                    | kGroupBits[3][group[3]];
                if (value & kNotDigit)
                    break;
                out[used] = static_cast<unsigned char>(value >> 16);
                out[used + 1] = static_cast<unsigned char>(value >> 8);
                out[used + 2] = static_cast<unsigned char>(value);
                used += 3;
                p += 4;
            }
            // The fast loop may have used up the piece, and the line below reads *p.
            if (p == end)
                break;
        }
        const int kind = kKinds[static_cast<unsigned char>(*p)];
        if (kind < 0)
            break;
        bits = (bits << 6) | quint32(kind);
        if (++digits == 4) {
            out[used] = static_cast<unsigned char>(bits >> 16);
            out[used + 1] = static_cast<unsigned char>(bits >> 8);
            out[used + 2] = static_cast<unsigned char>(bits);
            used += 3;
            digits = 0;
            bits = 0;
        }
    }
    m_bits = bits;
    m_digits = digits;
    m_outUsed = used;
    return p;
}

const char *JsonFileReply::PlainRun(const char *p, const char *end)
{
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            break;
        ++p;
    }
    return p;
}

// Keeps only the low eight bits, so callers can pass a shifted group without masking it.
void JsonFileReply::Put(quint32 byte) { reinterpret_cast<unsigned char *>(m_out->data())[m_outUsed++] = byte & 0xff; }

void JsonFileReply::Digit(int value)
{
    // A digit after '=' spoils the text, but decoding goes on: the JSON may still be valid and has
    // to be checked to its end.
    if (m_pads)
        m_base64 = false;
    m_bits = (m_bits << 6) | quint32(value);
    if (++m_digits == 4) {
        Put(m_bits >> 16);
        Put(m_bits >> 8);
        Put(m_bits);
        m_digits = 0;
        m_bits = 0;
    }
}

// Two digits hold 12 bits, of which the upper 8 are a byte; three hold 18, giving two bytes.
// "TQ==" leaves 1232 in m_bits, and 1232 >> 4 is 77, "M". "TWE=" yields "M" from the shift by 10
// and "a" from the shift by 2. The leftover low bits are dropped unchecked.
void JsonFileReply::EndData()
{
    // Padding only completes a last group of two or three digits: "====" is no group at all.
    if (m_digits == 1 || m_digits + m_pads > 4 || (m_pads && (m_digits < 2 || m_digits + m_pads != 4)))
        m_base64 = false;
    if (m_digits >= 2)
        Put(m_bits >> (m_digits == 2 ? 4 : 10));
    if (m_digits == 3)
        Put(m_bits >> 2);
    m_dataIsFile = m_base64;
}

void JsonFileReply::KeyCharacter(int unit)
{
    // Only "data" and "success" matter.
    if (m_key.size() >= 7)
        m_keyOther = true;
    else
        m_key.append(char(unit));
}

void JsonFileReply::Escaped(int unit)
{
    if (m_role == Role::TopKey) {
        if (unit < 0x80)
            KeyCharacter(unit);
        else
            m_keyOther = true;
        return;
    }
    if (m_role != Role::Data)
        return;
    const int kind = unit < 0x80 ? int(kKinds[size_t(unit)]) : int(kOther);
    if (kind >= 0)
        Digit(kind);
    else if (kind == kBlank || unit == '\n' || unit == '\r' || unit == '\t')
        return; // the blanks and line breaks of a wrapped Base64 text, escaped or not
    else if (kind == kPad)
        ++m_pads;
    else
        m_base64 = false;
}

// Sets the role to Plain or TopKey itself, so BeginValue has to assign Role::Data after this call.
void JsonFileReply::BeginString(bool key)
{
    m_state = State::String;
    m_inKey = key;
    m_role = Role::Plain;
    if (key && m_stack.size() == 1 && m_topIsObject) {
        m_role = Role::TopKey;
        m_key.clear();
        m_keyOther = false;
    }
}

bool JsonFileReply::EndString()
{
    // The role is reset before the string is closed, so it cannot leak into later strings.
    // m_member changes only for top-level keys; m_memberValue decides whether it applies to a
    // value.
    const Role role = m_role;
    m_role = Role::Plain;
    if (role == Role::Data)
        EndData();
    if (!m_inKey) {
        EndValue();
        return true;
    }
    if (role == Role::TopKey) {
        m_member = m_keyOther    ? Member::Other
            : m_key == "data"    ? Member::Data
            : m_key == "success" ? Member::Success
                                 : Member::Other;
    }
    m_state = State::Colon;
    return true;
}

// Close has to pop the stack first, since an empty stack is what marks the whole text as ended.
void JsonFileReply::EndValue() { m_state = m_stack.empty() ? State::End : State::AfterValue; }

bool JsonFileReply::Open(unsigned char bracket)
{
    // The limit bounds the stack's growth: a 513th open container makes the reply NotJson.
    if (m_stack.size() >= size_t(kMaxDepth))
        return false;
    m_stack.push_back(bracket);
    m_state = bracket == '{' ? State::KeyOrClose : State::ValueOrClose;
    return true;
}

// Takes the opening bracket that the closing one must match, so "[1}" is refused.
bool JsonFileReply::Close(unsigned char bracket)
{
    if (m_stack.empty() || m_stack.back() != bracket)
        return false;
    m_stack.pop_back();
    EndValue();
    return true;
}

bool JsonFileReply::BeginValue(unsigned char c)
{
    if (m_stack.empty())
        m_topIsObject = c == '{';
    // Taken and cleared at once, so values nested inside this member are not mistaken for it.
    const bool member = m_memberValue;
    m_memberValue = false;
    // This also covers a "data" that is no string: with null or a number the earlier file is
    // dropped and m_dataIsFile stays false. A repeated "success" likewise counts by its last
    // value.
    if (member && m_member == Member::Data) {
        // The file is the last "data": what came before is not.
        m_hasData = true;
        m_dataIsFile = false;
        m_outUsed = 0;
        *m_restart = true;
        if (c == '"') {
            BeginString(false);
            m_role = Role::Data;
            m_bits = 0;
            m_digits = 0;
            m_pads = 0;
            m_base64 = true;
            return true;
        }
    } else if (member && m_member == Member::Success) {
        // Only the literal true; anything but "true" after a 't' is no JSON.
        m_success = c == 't';
    }
    switch (c) {
    case '{':
    case '[':
        return Open(c);
    case '"':
        BeginString(false);
        return true;
    case 't':
        m_literal = "true";
        break;
    case 'f':
        m_literal = "false";
        break;
    case 'n':
        m_literal = "null";
        break;
    case '-':
        m_state = State::Minus;
        return true;
    case '0':
        m_state = State::Zero;
        return true;
    default:
        if (c < '1' || c > '9')
            return false;
        m_state = State::Integer;
        return true;
    }
    m_state = State::Literal;
    // The first letter has already chosen the literal, so comparing goes on at index 1.
    m_literalAt = 1;
    return true;
}

bool JsonFileReply::Step(unsigned char c)
{
    switch (m_state) {
    case State::Value:
        return IsBlank(c) || BeginValue(c);
    case State::ValueOrClose:
        if (IsBlank(c))
            return true;
        // "]" is accepted only right after "[". After a comma the state is Value, so "[1,]" is
        // refused; Key does the same for "{"a":1,}".
        return c == ']' ? Close('[') : BeginValue(c);
    case State::KeyOrClose:
        if (c == '}')
            return Close('{');
        [[fallthrough]];
    case State::Key:
        if (IsBlank(c))
            return true;
        if (c != '"')
            return false;
        BeginString(true);
        return true;
    case State::Colon:
        if (IsBlank(c))
            return true;
        if (c != ':')
            return false;
        m_state = State::Value;
        // Depth 1 inside a top-level object is the only place whose "data" and "success" count;
        // the same names deeper down are ignored.
        m_memberValue = m_stack.size() == 1 && m_topIsObject;
        return true;
    case State::AfterValue:
        if (IsBlank(c))
            return true;
        if (c == ',') {
            // The stack cannot be empty here, because EndValue chooses AfterValue only while a
            // container is open.
            m_state = m_stack.back() == '{' ? State::Key : State::Value;
            return true;
        }
        if (c == '}' || c == ']')
            return Close(c == '}' ? '{' : '[');
        return false;
    case State::String:
        if (c == '"')
            return EndString();
        if (c < 0x20)
            return false;
        if (c == '\\') {
            m_state = State::Escape;
            return true;
        }
        if (m_role == Role::TopKey) {
            KeyCharacter(c);
        } else if (m_role == Role::Data) {
            // DigitRun leaves padding, blanks and foreign characters to this step. A foreign
            // character spoils only the Base64 text, not the JSON.
            const int kind = kKinds[c];
            if (kind >= 0)
                Digit(kind);
            else if (kind == kPad)
                ++m_pads;
            else if (kind != kBlank)
                m_base64 = false;
        }
        return true;
    case State::Escape: {
        int unit = -1;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            unit = c;
            break;
        case 'b':
            unit = '\b';
            break;
        case 'f':
            unit = '\f';
            break;
        case 'n':
            unit = '\n';
            break;
        case 'r':
            unit = '\r';
            break;
        case 't':
            unit = '\t';
            break;
        case 'u':
            m_state = State::Unicode;
            m_unit = 0;
            m_hexDigits = 0;
            return true;
        default:
            return false;
        }
        m_state = State::String;
        Escaped(unit);
        return true;
    }
    case State::Unicode: {
        const int digit = HexValue(c);
        if (digit < 0)
            return false;
        m_unit = m_unit * 16 + digit;
        if (++m_hexDigits == 4) {
            m_state = State::String;
            Escaped(m_unit);
        }
        return true;
    }
    case State::Minus:
        if (c == '0')
            m_state = State::Zero;
        else if (IsDigit(c))
            m_state = State::Integer;
        else
            return false;
        return true;
    // The number states fall through to share their endings: an integer may go on with '.', and
    // all three with an exponent. Zero takes no further digit, so "01" ends the number at 0 and
    // the 1 is then refused.
    case State::Integer:
        if (IsDigit(c))
            return true;
        [[fallthrough]];
    case State::Zero:
        if (c == '.') {
            m_state = State::Point;
            return true;
        }
        [[fallthrough]];
    case State::Fraction:
        if (m_state == State::Fraction && IsDigit(c))
            return true;
        if (c == 'e' || c == 'E') {
            m_state = State::Exponent;
            return true;
        }
        // The byte that ends a number belongs to what follows, so it is stepped again in the new
        // state: in "0.5}" the '}' ends the number and then closes the object. This goes one level
        // deep, as neither AfterValue nor End steps a byte again.
        EndValue();
        return Step(c);
    case State::Point:
        if (!IsDigit(c))
            return false;
        m_state = State::Fraction;
        return true;
    case State::Exponent:
        if (c == '+' || c == '-') {
            m_state = State::ExponentSign;
            return true;
        }
        [[fallthrough]];
    case State::ExponentSign:
        if (!IsDigit(c))
            return false;
        m_state = State::ExponentDigits;
        return true;
    case State::ExponentDigits:
        if (IsDigit(c))
            return true;
        EndValue();
        return Step(c);
    case State::Literal:
        if (c != static_cast<unsigned char>(m_literal[m_literalAt]))
            return false;
        if (m_literal[++m_literalAt] == '\0')
            EndValue();
        return true;
    case State::End:
        // Anything but blanks after the whole value makes the reply no JSON.
        return IsBlank(c);
    case State::Broken:
        break;
    }
    return false;
}
