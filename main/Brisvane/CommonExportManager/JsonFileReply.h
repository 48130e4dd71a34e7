#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The reply of the platform's file exports that carry the file inside JSON: an object whose
// "data" member is the whole file as Base64 text and whose "success" member is true.
//
// Such a reply can be large (a workbook of some hundred megabytes), so it is read in place: the
// text is checked as JSON in one pass, and the top-level "data" string is decoded over its own
// bytes while it is read. No copy of the body, no UTF-16 text and no parsed document is made.
//
//     const JsonFileReply::Result result = JsonFileReply::Decode(body);
//     if (result.status == JsonFileReply::Ok)
//         file.write(body.constData() + result.offset, result.size);
//
// JSON is checked to its grammar (objects, arrays, strings with their escapes, numbers,
// literals, nesting up to kMaxDepth); the bytes of strings are not checked to be UTF-8. The
// Base64 text is the standard alphabet; blanks and escaped line breaks inside it are skipped,
// padding is optional but may only end it, and a last group of one character is refused.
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

    struct Result
    {
        Status status = NotJson;
        // The decoded file: [offset, offset + size) of the body, when the status is Ok.
        qint64 offset = 0;
        qint64 size = 0;
    };

    static constexpr int kMaxDepth = 512;

    // Appends what the source has ready to the body as it arrives, read straight into the
    // body's own memory; the count read, or -1 (nothing read) when the body would grow past
    // maxBytes.
    static qint64 Append(QByteArray &body, QIODevice &source, qint64 maxBytes);

    // Reads the body; its top-level "data" texts are overwritten by the bytes they stand for,
    // and the file is the last one's (an object may repeat a member). The rest of the body is
    // left as it was; the body is of no use after a failure.
    static Result Decode(QByteArray &body);

    // The error reported for a status: "data from server error！" when the body
    // is no JSON, "data jsonobject from server error！" otherwise; empty for Ok.
    static QString ErrorText(Status status);
};
