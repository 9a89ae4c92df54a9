/*
 * Do-nothing defaults for modules without parameters; saving and loading report success, since
 * nothing needed storing.
 */
#include "modules/ORV_Module.h"

void ORV_Module::AddPanel(Interface*) {}

void ORV_Module::RemovePanel(Interface*) {}

bool ORV_Module::SaveScene(ISave*) { return true; }

bool ORV_Module::LoadScene(ILoad*) { return true; }

bool ORV_Module::SavePreset(ORV_INIFile*) { return true; }

bool ORV_Module::LoadPreset(ORV_INIFile*) { return true; }
