#pragma once

#include <map>
#include <mutex>
#include <string>

namespace Vantel {

// What a test scripted for the next calls of an entity's call and general modules.
class CVantelScript
{
public:
    struct Answer
    {
        int retVal = 0;
        int extra[3] = {};
    };

    void FailNext(const std::string &operation, int code);
    // The scripted code of the operation's next call, taken once.
    bool TakeFailure(const std::string &operation, int *code);

    void AnswerNext(int cmd, const Answer &answer);
    Answer TakeAnswer(int cmd);

    void NextVtSessionIds(int audioSessionId, int videoSessionId);
    int NewSessionId();
    void NewVtSessionIds(int *audioSessionId, int *videoSessionId);

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_failures;
    std::map<int, Answer> m_answers;
    bool m_vtIdsScripted = false;
    int m_vtIds[2] = {};
    int m_lastSessionId = 100;
};

} // namespace Vantel
