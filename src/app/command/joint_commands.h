// The commands and state reports that the paired device sends.
#pragma once

#include <string>

#include "app/core/manager.h"

// Gives the command to the host, which then has to answer; a body that cannot be read is answered 400.
uint32_t SipDimPorcessJointInfo(SipManager& manager, const std::string& body);
