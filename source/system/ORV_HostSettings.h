#pragma once
// What the system reads of the host application's own state beyond the host
// interface: declared here and defined by the host bridge
// (MAXSystem/ORV_HostSettings.cpp), so that the system includes no host
// header. ORV_System::RenderExportParams, which reads the host's render
// time-range setting, is defined there too.

#include <string>

// The name of the scene file the host has open, without its folder (empty for
// a new scene).
std::string Orv_HostSceneFileName();
