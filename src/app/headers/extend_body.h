// The host's own body, which goes beside a call's SDP.
#pragma once

#include <string>

struct SipExtendBody {
  std::string strType;
  std::string strSubType;
  std::string strDisposition;  // Empty for no Content-Disposition.
  std::string strBody;
};
