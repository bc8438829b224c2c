// Received XML commands: each becomes one report to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// `id` is the manager that the body came on, which the host may end meanwhile. Returns the handler's result, or
// SIP_E_ERR_PARAM for a body that is no known command.
uint32_t SipMngXmlAttrProc(uint32_t id, std::string_view body);

enum class XmlCmdBodyKind { Joint, ConferenceJoint, VideoSdp, Other };

// By the first element's name. Nothing for a text that does not parse.
std::optional<XmlCmdBodyKind> XmlGetCmdBodyKind(std::string_view body);
