/*
 * Plays one file as a playback whose clock starts at zero. StartFile hands the path to Start as a
 * session, and RunFile loops on the session thread: play, park at the end, go on from the next
 * seek.
 */
#include "Player.h"

#include "vbl/CallJournal.h"

#include <limits>

namespace Fluxar {

int Player::StartFile(const std::string &path)
{
    vbl::sim::RecordCall("Fluxar::Player::StartFile", std::to_string(m_handle));
    if (path.empty() || m_playMode != PlayMode_Playback)
        return -1;
    Session session;
    session.kind = Kind::Playback;
    session.file = path;
    m_fileEnded = false;
    return Start(session);
}

void Player::RunFile(const Session &session)
{
    std::int64_t from = 0;
    for (;;) {
        const SourceEnd end
            = PlaySource(session, session.file, 0, from, std::numeric_limits<std::int64_t>::max(), false);
        if (end == SourceEnd::Stopped || end == SourceEnd::Failed)
            return;
        // At the end (or sought past it) the last picture stays; a seek plays on from there.
        std::unique_lock<std::mutex> lock(m_mutex);
        // The seek that led past the end is used up; left set, it would end the wait below at
        // once.
        if (end == SourceEnd::SeekOut)
            m_seekTo = -1;
        m_fileEnded = true;
        m_wake.wait(lock, [&] { return m_stop.load() || m_seekTo >= 0; });
        if (m_stop)
            return;
        from = m_seekTo;
        m_seekTo = -1;
        m_fileEnded = false;
        m_seekLanding = true;
        m_rebase = true;
    }
}

} // namespace Fluxar
