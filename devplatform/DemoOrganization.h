#pragma once

#include <string>

namespace devplatform {

// The demo chain's organisation for the client's logic library ("Organization/Organization.xml"
// beside the program), written at first start only: the group "Demo Retail" with the shop's
// devices (the cameras of the device map, an alarm input, a door station, an access controller
// with two doors), its regions with
// their channels and a floor plan. Decoders are not part of it: the decoder page adds them.
class DemoOrganization
{
public:
    explicit DemoOrganization(std::string programDir);

    std::string FilePath() const;
    std::string Render() const;
    // Writes the file unless it exists; false with a reason when it cannot.
    bool Prepare(std::string *error = nullptr) const;

private:
    std::string m_programDir;
};

} // namespace devplatform
