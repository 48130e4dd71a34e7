// Arbitrary bytes as the head of a reply to the page's downloads, in the lines libcurl hands over
// (each up to and with its line feed). The reader never takes more than its bound, a refusal is for
// good, a line it takes ends in CR LF, and what it keeps is what HTTP allows: the status of a final
// answer, values without control characters or blanks around them (folded ones too), and a
// "Content-Length" of digits alone.

#include "CommonModule/ReplyHead.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool HasControl(const QByteArray &text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *const text = reinterpret_cast<const char *>(data);
    ReplyHead head;
    qint64 taken = 0;
    bool refused = false;
    for (std::size_t at = 0; at < size;) {
        const void *feed = std::memchr(text + at, '\n', size - at);
        const std::size_t length = feed ? std::size_t(static_cast<const char *>(feed) - (text + at)) + 1 : size - at;
        const bool took = head.Take(text + at, qint64(length));
        taken += qint64(length);
        Check(!(refused && took));
        if (took)
            Check(taken <= ReplyHead::kMaxBytes && length >= 2 && std::memcmp(text + at + length - 2, "\r\n", 2) == 0);
        refused = refused || !took;
        at += length;
    }
    const int status = head.Status();
    Check(status == 0 || (status >= 200 && status <= 599));
    Check(!head.Complete() || status != 0);
    for (const char *name : { "size", "name", "isBase64", "Content-Length", "Transfer-Encoding" }) {
        const QByteArray value = head.RawHeader(name);
        Check(!HasControl(value) && value == value.trimmed());
    }
    const QByteArray length = head.RawHeader("Content-Length");
    Check(length.isNull() || (!length.isEmpty() && std::all_of(length.begin(), length.end(), [](char c) {
        return c >= '0' && c <= '9';
    })));
    return 0;
}
