// Reading single headers of a received message. A reader that fails leaves its output as it was.
#pragma once

#include <ucsip/conference_param.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/core/manager.h"
#include "app/headers/call_control_info.h"
#include "message/model/message.h"

// The directory servers that a registrar names in its Warning header.
struct SipEUAAddrInfo {
  std::optional<std::string> strLdap;
  std::optional<std::string> strFtp;
};

// Takes the Call-ID, the From tag and the CSeq number.
void SipGetCallID(SipManager& manager, const SipMsg& message);

uint32_t SipGetEUAAddrInfo(const SipMsg& response, SipEUAAddrInfo& addresses);
uint32_t SipGetMinSE(const SipMsg& message, uint32_t& seconds);

// From Expires, or else from a Contact: `ownContact` if it is listed, else the first with a lifetime. Returns 1 when
// no Contact has one, and SIP_E_ERR_UNSUPPORTED when there is neither header.
uint32_t SipGetExpireValue(const SipMsg& message, const SipUriInfo& ownContact, uint32_t& seconds);

// The first product's name, or an empty text.
std::string_view SipGetServerHdrText(const SipMsg& message);
// From User-Agent, or else Server. Returns 1 when there is neither.
uint32_t SipGetUserAgent(const SipMsg& message, SipPeerProduct& product);

// The first one, with its quotes.
std::optional<std::string_view> SipGetWarningText(const SipMsg& message);
// From the first Reason that has parameters.
void SipGetReasonCause(const SipMsg& message, SipReasonCause& reason);

// None when there is no such header.
SipPriorityType SipGetPriority(const SipMsg& message);
// Whether P-Early-Media authorises early media.
bool SipDiaParsePEarlyMedia(const SipMsg& message);
// Whether Unsupported lists the convening of conferences.
bool SipQueryUnSupportedConvene(const SipMsg& message);

// `parameters` comes zeroed. `focus` is cleared, and gets the Contact of a conference focus.
void SipGetConfParam(const SipMsg& message, SipUriInfo& focus, SipConfParam& parameters);
