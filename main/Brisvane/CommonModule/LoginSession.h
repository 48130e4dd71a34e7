#pragma once

#include <QString>

// The logged-in user as the platform knows them; copied whole on every get and set. A new
// record is empty, and logout stores one.
struct LoginUserInfo
{
    QString userName;
    QString password;
    QString token; // the platform token, the bearer token of platform requests
};

// The process-wide record of the logged-in user. It holds values only: the password and the
// tokens stay in memory and are never written to a file or a log line.
class LoginSession
{
public:
    static LoginSession *Instance();

    LoginUserInfo GetUserInfo() const;
    void SetUserInfo(const LoginUserInfo &info);

    // The consumer-cloud token; logout leaves it until the next login replaces it.
    QString GetZylToken() const;
    void SetZylToken(const QString &token);

    // Whether the players draw the company's on-screen watermark.
    bool IsWaterMark() const;
    void SetWaterMark(bool on);

    // The credential the video-wall page hands over with a password entry.
    QString GetCredential() const;
    void SetCredential(const QString &credential);

    // Whether the operating system is 64-bit; asked once, then answered from memory.
    bool Is64BitOS();

private:
    LoginSession() = default;
    LoginSession(const LoginSession &) = delete;
    LoginSession &operator=(const LoginSession &) = delete;

    LoginUserInfo m_userInfo;
    QString m_zylToken;
    bool m_waterMark = false;
    int m_is64Bit = -1; // -1 not yet asked, 0 no, 1 yes
    QString m_credential;
};
