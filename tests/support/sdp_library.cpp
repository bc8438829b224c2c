#include "support/sdp_library.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/util/number.h"
#include "sdp/codecs/audio.h"
#include "sdp/codecs/h263.h"
#include "sdp/codecs/h264.h"
#include "sdp/codecs/mime_audio.h"
#include "sdp/codecs/mpeg4.h"
#include "sdp/codecs/t38.h"
#include "sdp/core/registry.h"
#include "sdp/extensions/atm.h"
#include "sdp/extensions/bfcp.h"
#include "sdp/extensions/capability_declaration.h"
#include "sdp/extensions/content.h"
#include "sdp/extensions/crypto.h"
#include "sdp/extensions/msrp.h"
#include "sdp/extensions/ncs.h"
#include "sdp/extensions/pint.h"
#include "sdp/extensions/rtcp_feedback.h"
#include "sdp/extensions/tias.h"
#include "sdp/lines/gpmd.h"
#include "sdp/lines/registration.h"

namespace {

void* Allocate(size_t size) {
  if (SdpLibrary::allocationsUntilFailure >= 0 && SdpLibrary::allocationsUntilFailure-- == 0) return nullptr;
  ++SdpLibrary::liveAllocations;
  return std::malloc(size);
}

void Release(void* memory) {
  --SdpLibrary::liveAllocations;
  std::free(memory);
}

int Copy(void* dest, size_t destSize, const void* source, size_t count) {
  if (count > destSize) std::abort();
  std::memcpy(dest, source, count);
  return 0;
}

int Fill(void* dest, size_t destSize, int value, size_t count) {
  if (count > destSize) std::abort();
  std::memset(dest, value, count);
  return 0;
}

}  // namespace

SdpCfg SdpLibrary::Config() {
  return {.stCallbacks = {nullptr, Allocate, Release, Allocate, Release, Copy, Fill},
          .ulPoolInitialSize = 256,
          .ulPoolMaxSize = 16384,
          .usEncodeBufferSize = 16384,
          .bStrictOrder = true,
          .bKeepUnknown = true};
}

SdpLibrary::SdpLibrary(Modules modules, const SdpCfg& cfg) {
  if (SdpInit(cfg, instance_) != kSdpOk || Register(modules) != kSdpOk) std::abort();
}

uint32_t SdpLibrary::Register(Modules modules) {
  if (modules == Modules::None) return kSdpOk;
  for (const auto plain : {SdpRegAllParmLine, SdpRegH261, SdpRegH263, SdpRegH264, SdpRegMpeg4, SdpRegT38, SdpRegRed}) {
    SIP_TRY(plain());
  }
  for (const auto withCase :
       {SdpRegG7221, SdpRegAmr, SdpRegMsrp, SdpRegDtmf, SdpRegAtm, SdpRegiLBC, SdpRegG719, SdpRegContent, SdpRegLabel,
        SdpRegRFC4585RtcpFb, SdpRegTias, SdpRegMime, SdpRegBFCPRfc4583}) {
    SIP_TRY(withCase(SdpCase::Ignore));
  }
  SIP_TRY(SdpRegCryptoRfc4568(SdpCase::Exact));
  if (modules == Modules::OfCalls) return kSdpOk;
  for (const auto withCase : {SdpRegGpmd, SdpRegT38Fmtp, SdpRegPint, SdpCapdecRegister, SdpRegTcpTls}) {
    SIP_TRY(withCase(SdpCase::Ignore));
  }
  return SdpRegNcs();
}

void SdpLibrary::SetLenient(bool lenient) {
  SdpSetUserCfgParam(SdpOption::Lenient, {Number(SdpLevel::Session), Number(SdpLine::Attr), lenient});
  SdpSetUserCfgParam(SdpOption::Lenient, {Number(SdpLevel::Media), Number(SdpLine::Media), lenient});
}

void SdpLibrary::SetFlag(SdpCfgField field, bool value) const {
  SdpSetInstanceCfgParam(instance_, field, {.bStrictOrder = value, .bKeepUnknown = value});
}

uint32_t SdpLibrary::Decode(std::string_view text, SdpPduSetPtr& set, uint16_t* consumed) const {
  const std::vector<char> exact(text.begin(), text.end());
  auto length = static_cast<uint16_t>(exact.size());
  SdpPduSet* decoded = nullptr;
  const uint32_t result = SdpDecodePduSet(instance_, exact.data(), length, decoded);
  set.reset(decoded);
  if (consumed != nullptr) *consumed = length;
  return result;
}

uint32_t SdpLibrary::Encode(SdpPduSet& set, std::string& text, uint16_t capacity) const {
  std::vector<char> exact(capacity);
  char* buffer = exact.data();
  const uint32_t result = SdpEncodePduSet(instance_, set, buffer, capacity);
  text.assign(buffer, capacity);
  return result;
}
