// Why a call was diverted or ended, as the application layer keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/uri_info.h"
#include "message/model/tokens.h"

struct SipDiversionParamInfo {
  SipDiversionParamType enType = SipDiversionParamType::None;
  uint32_t ulValue = 0;  // The counter or limit, or the number of the reason, privacy or screen keyword.
  std::string strText;   // Of a keyword that is Other; the name of a generic parameter.
  std::string strGenericValue;
};

struct SipDiversionEntry {
  std::string strDisplayName;  // As written, with its quotes.
  SipUriInfo stUri;
  std::vector<SipDiversionParamInfo> astParams;
};

struct SipReasonCause {
  uint32_t ulCause = 0;
  std::string strText;  // With its quotes.
};
