/*
 * Supplies the XML of the demo organisation and puts it beside the client's program when no such
 * file is there yet. Prepare is the entry point: it takes the place from FilePath, writes nothing
 * if something already exists there, and otherwise hands the text of Render to the file writer.
 * The object holds just the program folder, so its calls may come in any order.
 */
#include "DemoOrganization.h"

#include "vbl/DFile.h"

#include <sys/stat.h>

namespace devplatform {

DemoOrganization::DemoOrganization(std::string programDir)
    : m_programDir(std::move(programDir))
{
}

// The separator is added here: a folder "/opt/client" gives
// "/opt/client/Organization/Organization.xml".
std::string DemoOrganization::FilePath() const { return m_programDir + "/Organization/Organization.xml"; }

// Nodes refer to one another by id: a device names its group, a channel its device and its region.
// A channel's number counts from 0 per device and kind, so recorder 10 has both a video channel 0
// and an alarm input 0.
std::string DemoOrganization::Render() const
{
    // Ids name one node of any kind; types: 1 camera, 2 recorder, 10 door station, 12 access
    // controller; channel kinds: 1 video, 3 alarm input, 6 door. Addresses and ports as the device
    // map has them; the access controller's two doors belong to its two sub-controllers there.
    return R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Organization>
  <Group id="1" parent="-1" name="Demo Retail" />
  <Group id="2" parent="1" name="Harbour Street" />
  <Region id="1" parent="-1" name="Demo Retail" />
  <Region id="3" parent="1" name="Harbour Street" />
  <Region id="4" parent="3" name="Sales floor" />
  <Region id="5" parent="3" name="Back of house" />
  <Device id="10" group="2" name="Front door NVR" address="127.0.0.1" port="37777" type="2" category="0" />
  <Device id="11" group="2" name="Stock room camera" address="127.0.0.2" port="37777" type="1" category="0" />
  <Device id="12" group="2" name="PTZ dome (device link)" address="127.0.0.1" port="37778" type="1" category="0" />
  <Device id="13" group="2" name="PTZ dome (cloud)" address="127.0.0.3" port="37777" type="1" category="0" />
  <Device id="14" group="2" name="PTZ dome (gateway)" address="127.0.0.4" port="37777" type="1" category="0" />
  <Device id="15" group="2" name="Back door station" address="127.0.0.5" port="37777" type="10" category="0" />
  <Device id="16" group="2" name="Door controller" address="127.0.0.21" port="37777" type="12" category="0" />
  <Channel id="20" device="10" region="4" name="Entrance" number="0" kind="1" />
  <Channel id="21" device="10" region="4" name="Cash desk" number="1" kind="1" />
  <Channel id="22" device="10" region="4" name="Till alarm" number="0" kind="3" />
  <Channel id="23" device="11" region="5" name="Stock room" number="0" kind="1" />
  <Channel id="24" device="12" region="4" name="Sales floor" number="0" kind="1" />
  <Channel id="25" device="13" region="5" name="Back entrance" number="0" kind="1" />
  <Channel id="26" device="14" region="5" name="Loading bay" number="0" kind="1" />
  <Channel id="27" device="15" region="5" name="Back door" number="0" kind="6" />
  <Channel id="28" device="16" region="4" name="Shop door" number="0" kind="6" />
  <Channel id="29" device="16" region="5" name="Stock room door" number="1" kind="6" />
  <Emap id="30" parent="-1" group="2" region="3" name="Floor plan" />
</Organization>
)xml";
}

bool DemoOrganization::Prepare(std::string *error) const
{
    struct stat info;
    // The write is reached only when stat fails, so an edited file survives later starts, and a
    // change to Render shows up only after the old file is removed.
    return stat(FilePath().c_str(), &info) == 0 || vbl::DFile::WriteReplacing(FilePath(), Render(), error);
}

} // namespace devplatform
