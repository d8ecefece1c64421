#pragma once

// The system-information program of the About box, found through the registry.

#include <string>

#include "platform/system/registry.h"

namespace orvenda::ui {

// Reads the value `subKeyRef` of the key `keyName` under `keyRoot` as text into `keyVal`:
// text values as they are, 32-bit numbers in decimal. False, with `keyVal` empty, when the
// key or the value cannot be read.
bool GetKeyValue(platform::system::Registry& registry, platform::system::RegistryRoot keyRoot,
                 const std::string& keyName, const std::string& subKeyRef, std::string& keyVal);

// Starts the system-information program that the registry names. False when the registry
// names none, or it could not be started.
bool StartSysInfoProgram(platform::system::Registry& registry);

}  // namespace orvenda::ui
