#pragma once
// The user of an unattended setup: answers every page from fixed answers, as
// a person would click. The welcome page goes on; the licence is agreed to
// only when acceptLicense is set (otherwise the setup stops there); the
// version page takes the release asked for; the destination page gets the
// folder typed in and Next; the readme is finished. Questions (an existing
// file, a missing folder) go to the message responder as ever.

#include <string>

#include "installer/ORV_HeadlessSetupUi.h"

struct ORV_UnattendedAnswers {
  std::string destination;
  bool acceptLicense = false;
  int release = 3;  // 2 or 3, for the version page
};

ORV_HeadlessSetupUi::User Orv_UnattendedUser(const ORV_UnattendedAnswers& answers);
