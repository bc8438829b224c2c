// Bodies with their content headers: putting them into an application message, and taking them from a received one.
#pragma once

#include <string>
#include <string_view>

#include "app/headers/builder.h"
#include "app/headers/extend_body.h"

struct SipContentType {
  SipToken<SipMediaTypeKind> stType;
  SipToken<SipMediaSubType> stSubType;

  void Write(SipValueBuilder& builder, SipMediaType& value) const;
};

inline constexpr SipContentType kSipSdpContent = {SipMediaTypeKind::Application, SipMediaSubType::Sdp};

// An empty body adds nothing.
uint32_t SipAddBody(SipAppMsg& message, const SipContentType& type, std::string_view body);
// A multipart/mixed body of the two.
uint32_t SipAddMultiBody(SipAppMsg& message, std::string_view sdp, const SipExtendBody& second);

// Returns 0, or SIP_E_ERR_ABSENT with `body` empty.
uint32_t SipGetBody(const SipMsg& message, std::string& body);
// The SDP among the first eight parts; the whole body when there is none.
uint32_t SipGetSdpFromMultipartBody(const SipMsg& message, std::string& sdp);
