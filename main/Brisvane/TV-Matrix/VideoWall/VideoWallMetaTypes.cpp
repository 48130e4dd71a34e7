/*
 * Makes the wall records known to Qt's meta-type system by name, so that signals emitted on the
 * module's thread can be copied into the GUI thread's event queue. A function-local static runs
 * the registrations at the first call and only then; later calls find it set.
 */
#include "TV-Matrix/VideoWall/VideoWallMetaTypes.h"

#include <cstdint>

void RegisterVideoWallMetaTypes()
{
    static const bool registered = [] {
        // Both spellings name one type: a queued signal's parameter can be looked up by the name
        // in its declaration, and the signals declare int64_t.
        qRegisterMetaType<std::int64_t>("int64_t");
        qRegisterMetaType<std::int64_t>("std::int64_t");
        qRegisterMetaType<KeltoLogic::VideoWallSingleWall_t>("KeltoLogic::VideoWallSingleWall_t");
        qRegisterMetaType<std::vector<int>>("std::vector<int>");
        qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
        qRegisterMetaType<std::vector<KeltoLogic::VideoWallLayoutStatus_t>>(
            "std::vector<KeltoLogic::VideoWallLayoutStatus_t>");
        qRegisterMetaType<std::vector<KeltoLogic::VideoWallScene_t>>("std::vector<KeltoLogic::VideoWallScene_t>");
        qRegisterMetaType<std::vector<KeltoLogic::VideoWallWindow_t>>("std::vector<KeltoLogic::VideoWallWindow_t>");
        qRegisterMetaType<KeltoLogic::VideoWallSource_t>("KeltoLogic::VideoWallSource_t");
        qRegisterMetaType<std::vector<KeltoLogic::VideoWallSource_t>>("std::vector<KeltoLogic::VideoWallSource_t>");
        qRegisterMetaType<KeltoLogic::VideoWallRect_t>("KeltoLogic::VideoWallRect_t");
        qRegisterMetaType<std::vector<KeltoLogic::VideoWallZOrder_t>>("std::vector<KeltoLogic::VideoWallZOrder_t>");
        return true;
    }();
    Q_UNUSED(registered);
}
