// Notices that requests outside dialogs give the host. Each returns the host's result.
#pragma once

#include <cstdint>

#include "app/core/uri_info.h"

struct SipJointCmd;

// Returns 1 for any failure of the host.
uint32_t SipMngUMMessageProc(uint32_t id, const char* senderUri, const char* body);
uint32_t SipMngInfoCmdNotifyProc(uint32_t line, const SipUriInfo& sender, const char* body);

uint32_t SipMngJointCmdNotification(uint32_t id, const SipJointCmd& command);
uint32_t SipMngNotifyStopJoint(uint32_t line);

uint32_t SipMngDim404NotifyProc(uint32_t serverIndex);
