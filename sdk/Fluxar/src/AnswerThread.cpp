#include "AnswerThread.h"

namespace Fluxar {

vbl::DTaskThread &AnswerThread()
{
    // Never destroyed: a task may still be posted from a static destructor.
    static vbl::DTaskThread *thread = [] {
        auto *t = new vbl::DTaskThread;
        t->Start();
        return t;
    }();
    return *thread;
}

} // namespace Fluxar
