#pragma once

#include <QString>
#include <QStringList>

// Branding texts from "./ClientInfo.ini" (GB18030), read once; the client never writes the file.
class ClientInfo
{
public:
    static ClientInfo *Instance();

    // Reads the given INI file; the client's one object (Instance) reads "./ClientInfo.ini".
    explicit ClientInfo(const QString &fileName);

    QString GetName() const { return m_strName; }
    QString GetVersion() const { return m_strVersion; }
    QString GetIntroduce() const { return m_strIntroduce; }
    QString GetIntroduceContent() const { return m_strIntroduceContent; }
    QString GetLink() const { return m_strLink; }
    QString GetLinkContent() const { return m_strLinkContent; }
    QString GetService() const { return m_strService; }
    QString GetOpensource() const { return m_strOpensource; }
    QString GetTermslink() const { return m_strTermslink; }

    // One line when the file could not be used (its defaults apply); empty when it was fine or missing.
    QStringList GetLoadFaults() const { return m_loadFaults; }

private:
    ClientInfo(const ClientInfo &) = delete;
    ClientInfo &operator=(const ClientInfo &) = delete;

    QString m_strName;
    QString m_strVersion;
    QString m_strIntroduce;
    QString m_strIntroduceContent;
    QString m_strLink;
    QString m_strLinkContent;
    QString m_strService;
    QString m_strOpensource;
    QString m_strTermslink;
    QString m_strLogoName; // read by the updater from the same file; the client keeps it unused
    QStringList m_loadFaults;
};
