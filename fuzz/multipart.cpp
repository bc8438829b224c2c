// Parses arbitrary text as a multipart body with the boundary "b", encodes the parts and parses them again.
#include "message/multipart/multipart.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/bringup/porting_table.h"
#include "base/soft_config.h"
#include "message/decoder/decoder.h"

namespace {

constexpr std::string_view kBoundary = "b";

void Check(bool condition) {
  if (!condition) std::abort();
}

// A body that the encoder refuses ends the round trip without a failure. Once encoded, the buffer
// must convert to a string, while the code of the second parse is left unchecked.
void EncodeAndParseAgain(const SipMpbBody& body) {
  SipString text = SipSmBorrow(kBoundary);
  SipString* boundary = &text;
  SipStringBufferPtr buffer;
  SipRefStringPtr encoded;
  if (SipMpbEncodeMultipartBody(&gSipSystemMemCp, body, boundary, buffer.out()) != kSipOk) return;
  Check(SipSbConvertToRefString(buffer.get(), encoded.out()) == kSipOk);
  SipMpbBody* again = nullptr;
  SipMpbParseMultipartBody(&gSipSystemMemCp, SipSmViewRefString(encoded.get()), kBoundary, again);
  SipMpbFreeMultipartBody(&gSipSystemMemCp, again);
}

void Exercise(std::string_view text) {
  SipMpbBody* body = nullptr;
  const uint32_t code = SipMpbParseMultipartBody(&gSipSystemMemCp, text, kBoundary, body);
  // Code and pointer must agree: success gives a body and failure gives none, so the return below
  // leaves nothing to free.
  Check((code == kSipOk) == (body != nullptr));
  if (body == nullptr) return;
  for (const SipMpbPart* part : body->Items()) {
    // Each part must come with a Content-Length header, and its value must be the length of the
    // body as parsed.
    Check(!part->strBody.Empty() && part->strBody.iLength == part->pstHdrs->pstContentLength->iLength);
  }
  EncodeAndParseAgain(*body);
  SipMpbFreeMultipartBody(&gSipSystemMemCp, body);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sipcfgRegisterSsp();
  return static_cast<int>(SipParseInit(&gSipSystemMemCp));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both settings change together, so each input runs with 0 and 0, then 1 and 1. They outlast the
  // call, so the first pass must set 0 again.
  for (const uint32_t on : {0U, 1U}) {
    SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH, on);
    SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_MPB_ALWAYS_STRIP_CRLF, on);
    Exercise({reinterpret_cast<const char*>(data), size});
  }
  return 0;
}
