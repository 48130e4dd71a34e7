/*
 * Stores one-shot instructions for coming calls and hands out session ids, all under one mutex,
 * since tests and module calls may use different threads. Taking an entry removes it, after which
 * default behaviour returns.
 */
#include "VantelScript.h"

namespace Vantel {

// One code is kept per operation; a second one set before use replaces the first.
void CVantelScript::FailNext(const std::string &operation, int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[operation] = code;
}

bool CVantelScript::TakeFailure(const std::string &operation, int *code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_failures.find(operation);
    if (found == m_failures.end())
        return false;
    *code = found->second;
    m_failures.erase(found);
    return true;
}

void CVantelScript::AnswerNext(int cmd, const Answer &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[cmd] = answer;
}

// Without a script the result is all zeros.
CVantelScript::Answer CVantelScript::TakeAnswer(int cmd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_answers.find(cmd);
    if (found == m_answers.end())
        return Answer();
    const Answer answer = found->second;
    m_answers.erase(found);
    return answer;
}

void CVantelScript::NextVtSessionIds(int audioSessionId, int videoSessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vtIdsScripted = true;
    m_vtIds[0] = audioSessionId;
    m_vtIds[1] = videoSessionId;
}

int CVantelScript::NewSessionId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_lastSessionId;
}

// Unscripted ids are consecutive, at first 101 and 102. A scripted pair leaves the counter alone,
// so the next ordinary id is still 101 afterwards.
void CVantelScript::NewVtSessionIds(int *audioSessionId, int *videoSessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_vtIdsScripted) {
        m_vtIdsScripted = false;
        *audioSessionId = m_vtIds[0];
        *videoSessionId = m_vtIds[1];
        return;
    }
    *audioSessionId = ++m_lastSessionId;
    *videoSessionId = ++m_lastSessionId;
}

} // namespace Vantel
