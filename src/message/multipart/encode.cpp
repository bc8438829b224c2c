#include <initializer_list>

#include "base/log.h"
#include "base/soft_config.h"
#include "message/encoder/encoder.h"
#include "message/multipart/boundary.h"
#include "message/multipart/multipart.h"
#include "platform/util/result.h"

namespace {

using namespace multipart;

constexpr uint32_t kBufferPageSize = 512;

uint32_t Write(SipStringBuffer& buffer, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) SIP_TRY(SipSbCopyStringInner(buffer, piece));
  }
  return kSipOk;
}

uint32_t WritePart(const SipMpbPart& part, SipStringBuffer& buffer) {
  const SipMimeHdrs* const headers = part.pstHdrs;
  if (headers == nullptr || headers->pstContentLength == nullptr || headers->pstContentType == nullptr)
    return kSipFailure;
  const bool withLength = SipSoftConfigValue(SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH) == 0;
  const uint32_t length = withLength ? headers->pstContentLength->iLength : kSipNullU32;
  SIP_TRY(SIPEncSIPContentHeaders({}, *headers, length, buffer, SipMsgKind::RequestFragment));
  return Write(buffer, {kCrLf, part.strBody});
}

uint32_t WriteBody(const SipMpbBody& body, std::string_view boundary, SipStringBuffer& buffer) {
  const std::span<SipMpbPart*> parts = body.Items();
  if (parts.size() == 1) return Write(buffer, {parts.front()->strBody});

  std::string_view delimiterStart = kDashes;  // Nothing comes before the first one.
  for (const SipMpbPart* part : parts) {
    SIP_TRY(Write(buffer, {std::exchange(delimiterStart, kDelimiterStart), boundary, kCrLf}));
    SIP_TRY(WritePart(*part, buffer));
  }
  return Write(buffer, {kDelimiterStart, boundary, kDashes, kCrLf});
}

}  // namespace

uint32_t SipMpbEncodeMultipartBody(SipMemCp* memCp, const SipMpbBody& body, SipString*& boundary,
                                   SipStringBuffer*& out) {
  out = nullptr;
  const std::string_view mark = boundary != nullptr ? Unquoted(*boundary) : kSipMpbDefaultBoundary;
  if (memCp == nullptr || (body.iNoOfParts == 0 && body.iNoOfNestedBodies == 0) || mark.size() > kMaxBoundaryLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument);
    return kSipFailure;
  }

  SipStringBufferPtr buffer;
  uint32_t code = SipSbCreateStringBuffer(memCp, kBufferPageSize, kBufferPageSize, buffer.out());
  if (code == kSipOk) code = WriteBody(body, mark, *buffer);
  if (code == kSipOk && boundary == nullptr) code = SipSmCloneString(memCp, mark, boundary);
  if (code != kSipOk) {
    SIP_BASE_LOG(Error, kSipLogCalleeFailed, "ulRetVal=%u enRetVal=%u", code, kSipFailure);
    return kSipFailure;
  }
  out = buffer.release();
  return kSipOk;
}
