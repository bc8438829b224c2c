/*
 * Splits a multipart body at its boundary into parts, each with parsed headers and a copied body,
 * and frees such trees again. SipMpbParseMultipartBody drops the preamble and hands the rest to
 * ReadParts, which calls ReadPart for one part after another; both cut the text from the front, so
 * a part begins where the last delimiter ended. A part joins the tree before it is filled, which
 * lets one free function clean up after a failure at any point.
 */
#include <algorithm>

#include "base/log.h"
#include "base/soft_config.h"
#include "message/decoder/decoder.h"
#include "message/multipart/boundary.h"
#include "message/multipart/multipart.h"

namespace {

using namespace multipart;

constexpr size_t kNotFound = std::string_view::npos;
constexpr int32_t kMaxParts = 501;
constexpr size_t kMaxDashedBoundaryLength = 1022;

// Logs the step that failed.
#define PARSE_FAILED(logId, step)     \
  do {                                \
    SIP_BASE_LOG(Error, logId, step); \
    return kSipFailure;               \
  } while (false)

// The text after the first delimiter; empty when there is none.
std::string_view SkipPreamble(std::string_view text, std::string_view boundary) {
  // A delimiter at the very start has no line end before it, so the search below, which includes
  // one, would miss it.
  if (text.starts_with(kDashes) && text.substr(kDashes.size()).starts_with(boundary)) {
    return text.substr(kDashes.size() + boundary.size());
  }
  const size_t delimiter = FindBoundary(text, kDelimiterStart, boundary);
  return delimiter != kNotFound ? text.substr(delimiter + kDelimiterStart.size() + boundary.size())
                                : std::string_view();
}

// The length of a body that is known only by the text before its delimiter. Readers of SDP need a final line end, so
// a body without one gets the delimiter's.
size_t MeasuredLength(std::string_view text) {
  // For the text "v=0" the result is 5, which takes in the two line-end bytes that open the
  // delimiter, so the caller must cut the body from a view that reaches past `text`.
  const bool asIs = text.ends_with(kCrLf) || SipSoftConfigValue(SIP_SOFT_CONFIG_MPB_ALWAYS_STRIP_CRLF) != 0;
  return asIs ? text.size() : text.size() + kCrLf.size();
}

// `rest` starts at the part's headers, and is left after the delimiter that ends the part.
uint32_t ReadPart(SipMemCp* memCp, std::string_view& rest, std::string_view boundary, SipMpbPart& part) {
  uint32_t consumed = 0;
  if (SipMpbParseContentHeaders(memCp, rest, consumed, part.pstHdrs) != kSipOk)
    PARSE_FAILED(kSipLogCalleeFailed, "bad part headers");
  rest.remove_prefix(consumed);  // It now starts with the empty line.

  // A reference to the headers' own pointer, so that a length allocated below is stored in the
  // part's headers.
  SipContentLength*& contentLength = part.pstHdrs->pstContentLength;
  const bool declared = contentLength != nullptr && SipSoftConfigValue(SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH) == 0;
  // Offsets count from the empty line, two bytes before the body. A declared length moves the
  // start of the search, so that boundary text inside the body does not end it: a body of 10 bytes
  // spans 2 to 11, and its delimiter is due at 12.
  const size_t delimiter = FindBoundary(rest, kDelimiterStart, boundary, declared ? contentLength->iLength : 0);
  // Without a declared length the text is measured as `delimiter` less the empty line, which would
  // wrap around if the two overlapped.
  if (delimiter == kNotFound || (!declared && delimiter < kCrLf.size()))
    PARSE_FAILED(kSipLogBadArgument, "no delimiter after the part");

  const std::string_view body = rest.substr(kCrLf.size());
  const size_t length = declared ? contentLength->iLength : MeasuredLength(body.substr(0, delimiter - kCrLf.size()));
  if (length == 0) PARSE_FAILED(kSipLogBadArgument, "empty part");
  if (contentLength == nullptr) contentLength = SipMmNew<SipContentLength>(memCp);
  if (contentLength == nullptr || SipSmCopyString(memCp, body.substr(0, length), part.strBody) != kSipOk) {
    PARSE_FAILED(kSipLogNoMemory, "part body");
  }
  // Records the stored length, also when the header was absent or ignored.
  contentLength->iLength = part.strBody.iLength;
  rest.remove_prefix(delimiter + kDelimiterStart.size() + boundary.size());
  return kSipOk;
}

// `rest` follows the first delimiter.
uint32_t ReadParts(SipMemCp* memCp, std::string_view rest, std::string_view boundary, SipMpbBody& body) {
  while (!rest.starts_with(kDashes)) {
    // When only line ends are left the search gives npos, which is cut to the size because
    // remove_prefix must not go past the end. Text that stops here without a closing delimiter is
    // accepted.
    rest.remove_prefix(std::min(rest.find_first_not_of(kCrLf), rest.size()));
    if (rest.empty()) break;
    // Tested before adding, so 501 parts pass and one more fails the whole body.
    if (body.iNoOfParts == kMaxParts) PARSE_FAILED(kSipLogBadArgument, "too many parts");
    SipMpbPart* const part = SipListAddNew(memCp, body);
    if (part == nullptr) PARSE_FAILED(kSipLogNoMemory, "part");
    if (ReadPart(memCp, rest, boundary, *part) != kSipOk) return kSipFailure;
  }
  return kSipOk;
}

}  // namespace

uint32_t SipMpbParseMultipartBody(SipMemCp* memCp, std::string_view text, std::string_view boundary, SipMpbBody*& out) {
  out = nullptr;
  if (memCp == nullptr || text.size() > kSipParseMaxLength || boundary.size() > kMaxBoundaryLength ||
      text.size() < boundary.size() + kDashes.size()) {
    PARSE_FAILED(kSipLogBadArgument, "bad text or boundary length");
  }
  boundary = Unquoted(boundary);
  const std::string_view parts = SkipPreamble(text, boundary);
  if (parts.empty()) PARSE_FAILED(kSipLogBadArgument, "no first delimiter");

  out = SipMmNew<SipMpbBody>(memCp);
  if (out == nullptr) PARSE_FAILED(kSipLogNoMemory, "body");
  const uint32_t code = ReadParts(memCp, parts, boundary, *out);
  if (code != kSipOk) SipMpbFreeMultipartBody(memCp, out);
  return code;
}

void SipMpbFreeMultipartBody(SipMemCp* memCp, SipMpbBody*& body) {
  if (memCp == nullptr || body == nullptr) return;
  // Contents go before the part that points to them, and parts before the array that lists them.
  for (SipMpbPart*& part : body->Items()) {
    if (part == nullptr) continue;
    SipDsmFreeMimeHdrs(memCp, part->pstHdrs);
    SipSmFreeStringData(memCp, part->strBody);
    SipMmDelete(memCp, part);
  }
  SipMmDelete(memCp, body->ppParts);
  for (SipMpbBody*& nested : SipItems(body->iNoOfNestedBodies, body->ppNestedBodies))
    SipMpbFreeMultipartBody(memCp, nested);
  SipMmDelete(memCp, body->ppNestedBodies);
  SipMmDelete(memCp, body);
}

uint32_t SipMpbParseContentHeaders(SipMemCp* memCp, std::string_view text, uint32_t& consumed, SipMimeHdrs*& out) {
  out = nullptr;
  consumed = 0;
  if (memCp == nullptr || text.size() <= kSipParseTerminatorLength) return kSipFailure;
  out = SipMmNew<SipMimeHdrs>(memCp);
  if (out == nullptr) return kSipNoMemory;
  // On success the caller owns the headers, and `consumed` tells how far the header list reached.
  if (SipParseHdrList(memCp, text, *out, consumed) == kSipOk) return kSipOk;
  SipDsmFreeMimeHdrs(memCp, out);
  return kSipFailure;
}

uint32_t SipMpbLocateBoundary(std::string_view data, std::string_view boundary, bool withDashes) {
  if (withDashes && boundary.size() > kMaxDashedBoundaryLength) return kSipNullU32;
  // In "x--b" the boundary "b" is found at 1 with dashes and at 3 without.
  const size_t offset = withDashes ? FindBoundary(data, kDashes, boundary) : data.find(boundary);
  return offset != kNotFound ? static_cast<uint32_t>(offset) : kSipNullU32;
}
