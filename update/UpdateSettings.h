#pragma once

#include <QString>

namespace Update {

// What the updater reads of the program folder's settings files ("./Localcfg.ini" for the
// deployment, "./ClientInfo.ini" for the branding), relative to the current directory.
class UpdateSettings
{
public:
    // "Skin/Path"; empty when not set.
    static QString SkinPath();
    // "Type/Language"; empty when not set.
    static QString Language();
    // The client's program file name on this system: "Type/Program" followed by ".exe" on
    // Windows, "Nimbrel(.exe)" when the key is empty.
    static QString ClientProgramName();
    // The publisher's PEM public key: "Update/PublisherKey" relative to the program folder;
    // empty when not set, which refuses every package.
    static QString PublisherKeyPath();
    // "CLIENTINFO/LogoName" of "./ClientInfo.ini", read as GB18030 text.
    static QString LogoName();

private:
    UpdateSettings() = delete;
};

} // namespace Update
