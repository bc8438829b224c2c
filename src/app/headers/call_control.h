// The headers that carry call control: Diversion, Privacy, Reason, Warning and P-Early-Media.
#pragma once

#include <span>
#include <string_view>

#include "app/headers/builder.h"
#include "app/headers/call_control_info.h"

uint32_t SipAddDiversionHrd(SipAppMsg& message, std::span<const SipDiversionEntry> diversions);
uint32_t SipAddPrivacy(SipAppMsg& message, std::span<const SipToken<SipPrivacyType>> values);
uint32_t SipAddPEarlyMedia(SipAppMsg& message, SipEarlyMediaType value);

// These two texts come with their own double quotes. The cause is one of Q.850.
uint32_t SipAddReason(SipAppMsg& message, uint32_t cause, std::string_view quotedText);
uint32_t SipAddWarning(SipAppMsg& message, uint16_t code, std::string_view quotedText);
