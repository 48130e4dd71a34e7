#pragma once

// The parts of a multipart/form-data body as a loopback server received it, for tests that
// check what a client posted.

#include <QByteArray>
#include <QList>

namespace multipart {

struct Part
{
    QByteArray disposition; // the Content-Disposition value, e.g. form-data; name="file"
    QByteArray contentType;
    QByteArray body;
};

// The parts in order; empty when the body or its content type is malformed.
inline QList<Part> Parse(const QByteArray &contentType, const QByteArray &body)
{
    const int at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data; ") || at < 0)
        return {};
    const QByteArray delimiter = "--" + contentType.mid(at + 9);
    QList<Part> parts;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts;
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        const int next = body.indexOf("\r\n" + delimiter, headEnd);
        if (headEnd < 0 || next < 0)
            return {};
        Part part;
        for (const QByteArray &header : body.mid(pos + 2, headEnd - pos - 2).split('\n')) {
            const QByteArray line = header.trimmed();
            if (line.toLower().startsWith("content-disposition:"))
                part.disposition = line.mid(20).trimmed();
            else if (line.toLower().startsWith("content-type:"))
                part.contentType = line.mid(13).trimmed();
        }
        part.body = body.mid(headEnd + 4, next - headEnd - 4);
        parts << part;
        pos = next + 2;
    }
    return {};
}

// The body of the part with that field name; null when there is none.
inline QByteArray Field(const QList<Part> &parts, const QByteArray &name)
{
    const QByteArray wanted = "form-data; name=\"" + name + '"';
    for (const Part &part : parts) {
        if (part.disposition == wanted || part.disposition.startsWith(wanted + ';'))
            return part.body;
    }
    return QByteArray();
}

} // namespace multipart
