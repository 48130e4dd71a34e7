/*
 * Prepares text for log lines: a short function name and the pending OpenSSL error.
 */
#include "BaseApp/HalvikLog.h"

#include <openssl/err.h>

namespace Tarvex {
namespace Halvik {

std::string qualifiedFunctionName(const char *prettyFunction)
{
    std::string text(prettyFunction ? prettyFunction : "");
    // The parameter list goes first because its spaces would mislead the search for the return
    // type. "char *A::f(int)" becomes "A::f".
    const size_t open = text.find('(');
    if (open != std::string::npos)
        text.erase(open);
    const size_t space = text.rfind(' ');
    if (space != std::string::npos)
        text.erase(0, space + 1);
    while (!text.empty() && (text[0] == '*' || text[0] == '&'))
        text.erase(0, 1);
    return text;
}

std::string openSslError()
{
    const unsigned long code = ERR_get_error();
    // Later entries are dropped so that the next failure does not report them.
    ERR_clear_error();
    if (code == 0)
        return std::string();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

} // namespace Halvik
} // namespace Tarvex
