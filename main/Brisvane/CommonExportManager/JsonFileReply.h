#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The reply of the platform's file exports that carry the file inside JSON: an object whose
// "data" member is the whole file as Base64 text and whose "success" member is true.
//
// Such a reply can be large (a workbook of some hundred megabytes), and the server says how it
// is shaped, so it is read as it comes and never held: the text is checked as JSON in one pass,
// and the top-level "data" text is decoded on the way into the bytes of the file, which the
// caller writes out at once.
//
//     JsonFileReply reply;
//     for each piece of the body:
//         QByteArray bytes;
//         bool restart = false;
//         if (!reply.Feed(piece, size, bytes, restart)) ... no JSON: give up
//         if (restart) ... empty the file
//         file.write(bytes);
//     if (reply.Finish() != JsonFileReply::Ok) ... the file is no good
//
// JSON is checked to its grammar (objects, arrays, strings with their escapes, numbers,
// literals, nesting up to kMaxDepth); the bytes of strings are not checked to be UTF-8. The
// Base64 text is the standard alphabet; blanks and escaped line breaks inside it are skipped,
// padding is optional but may only end it, completing a last group of two or three digits, and a
// last group of one character is refused. An
// object may repeat "data": the file is the last one's.
class JsonFileReply
{
public:
    enum Status
    {
        Ok,
        NotJson, // not JSON at all
        NotObject, // JSON, but not an object
        NotAFile, // an object whose "success" is not true or whose "data" is not Base64 text
    };

    static constexpr int kMaxDepth = 512;

    // Reads the next bytes of the reply. The bytes of the file they complete are appended to
    // 'file'; 'restart' becomes true when a top-level "data" began in them, and then 'file' holds
    // only that one's bytes: whatever came before is not the file. False, with nothing more
    // read, once the reply cannot be JSON.
    bool Feed(const char *data, qint64 size, QByteArray &file, bool &restart);
    // The reply has ended: what it was.
    Status Finish() const;

    // A whole reply at once: its status, and the file when it is Ok.
    static Status Decode(const QByteArray &body, QByteArray *file = nullptr);

    // The error reported for a status: "data from server error！" when the body
    // is no JSON, "data jsonobject from server error！" otherwise; empty for Ok.
    static QString ErrorText(Status status);

private:
    enum class State : unsigned char
    {
        Value, // a value is due
        ValueOrClose, // after "["
        KeyOrClose, // after "{"
        Key, // after "," in an object
        Colon,
        AfterValue, // "," or the container's end is due
        String,
        Escape, // after a backslash
        Unicode, // inside "\uXXXX"
        Minus,
        Zero,
        Integer,
        Point,
        Fraction,
        Exponent,
        ExponentSign,
        ExponentDigits,
        Literal,
        End, // the value is whole: blanks only
        Broken,
    };

    enum class Role : unsigned char
    {
        Plain, // a string that does not matter
        TopKey, // a key of the top-level object, read to know its member
        Data, // the top-level "data" text: the file
    };

    enum class Member : unsigned char
    {
        Other,
        Data,
        Success,
    };

    bool Step(unsigned char c);
    bool BeginValue(unsigned char c);
    void BeginString(bool key);
    bool EndString();
    void EndValue();
    bool Open(unsigned char bracket);
    bool Close(unsigned char bracket);
    // The character a string's escape stands for (a code unit of \u may be past ASCII).
    void Escaped(int unit);
    void KeyCharacter(int unit);
    void Digit(int value);
    void Put(quint32 byte);
    void EndData();
    // Reads the Base64 digits of the "data" text from p on, as far as they go; where it stopped.
    const char *DigitRun(const char *p, const char *end);
    // Skips the characters of a plain string that need no look; where it stopped.
    static const char *PlainRun(const char *p, const char *end);

    State m_state = State::Value;
    Role m_role = Role::Plain;
    std::vector<unsigned char> m_stack; // '{' or '[' of each open container
    bool m_topIsObject = false;
    bool m_inKey = false; // the string is a key
    bool m_memberValue = false; // the value of a top-level member is due
    Member m_member = Member::Other;
    QByteArray m_key; // a top-level key, as far as it could be "data" or "success"
    bool m_keyOther = false; // the key is neither
    const char *m_literal = nullptr;
    int m_literalAt = 0;
    int m_unit = 0; // of "\u"
    int m_hexDigits = 0;

    bool m_success = false;
    bool m_hasData = false;
    bool m_dataIsFile = false;

    // The "data" text being decoded.
    quint32 m_bits = 0;
    int m_digits = 0; // of the group being read
    int m_pads = 0;
    bool m_base64 = false;
    // Where the bytes of the file go during Feed: m_out, up to m_outUsed.
    QByteArray *m_out = nullptr;
    int m_outUsed = 0;
    bool *m_restart = nullptr;
};
