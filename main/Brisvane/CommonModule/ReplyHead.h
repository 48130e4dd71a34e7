#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The head of an HTTP reply as libcurl hands it over, one line at a time: the status line, the
// header lines and the empty line that ends them, for every interim (1xx) answer and then the
// final one, and after the body the trailer lines of a chunked reply. It keeps the final answer's
// status and headers, and refuses for good what a reply must not send and libcurl lets pass:
// - a line that does not end in CR LF, or that carries a control character (HttpSyntax);
// - a header line without a name, with a blank before its colon, or whose name is no token;
// - a line folded onto the line before (obs-fold) where there is none, or onto a
//   "Content-Length" or "Transfer-Encoding", which libcurl reads unfolded; any other folded
//   value is read as HTTP says a client must, with the fold as one space;
// - a "Content-Length" that is not a plain decimal number, or two that differ;
// - more than kMaxBytes of head, interim answers and trailers together.
class ReplyHead
{
public:
    static constexpr int kMaxBytes = 64 * 1024;

    // Takes the next line, its line end included; false once the reply is refused.
    bool Take(const char *line, qint64 size);

    // The final answer's status; 0 until its status line has come.
    int Status() const { return m_final ? m_status : 0; }
    // The final answer's head has come whole (its body, if any, follows).
    bool Complete() const { return m_final && m_expect == Expect::Trailer; }
    // The first header of that name in the final answer (any letter case), without the blanks
    // around its value: empty, not null, for a header sent empty; null when absent.
    QByteArray RawHeader(const QByteArray &name) const;

private:
    bool Refuse();
    bool Unfold(const QByteArray &text);

    enum class Expect
    {
        StatusLine,
        HeaderLine,
        Trailer,
    };

    Expect m_expect = Expect::StatusLine;
    bool m_refused = false;
    bool m_final = false; // the status line of the final answer has come
    bool m_folds = false; // a line of the current part may be folded onto the one before
    int m_status = 0;
    qint64 m_bytes = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
