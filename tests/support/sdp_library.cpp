/*
 * Runs one instance of the SDP library with an allocator that a test can watch and make fail.
 * Config puts the local callbacks into the stack's configuration, the constructor starts the
 * instance and registers the chosen modules, and Decode and Encode then work on it. The allocation
 * counters are static, so all instances share them.
 */
#include "support/sdp_library.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/sdp_adapter/library.h"
#include "sdp/codecs/t38.h"
#include "sdp/extensions/bfcp.h"
#include "sdp/extensions/capability_declaration.h"
#include "sdp/extensions/ncs.h"
#include "sdp/extensions/pint.h"
#include "sdp/lines/gpmd.h"

namespace {

// Counts down to one failure: with 2 set, two calls succeed, the third returns null and leaves -1,
// and later calls succeed again. A refused call is not counted as live.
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
  // An overrun ends the process here, as no caller could overlook it.
  if (count > destSize) std::abort();
  std::memcpy(dest, source, count);
  return 0;
}

int Fill(void* dest, size_t destSize, int value, size_t count) {
  if (count > destSize) std::abort();
  std::memset(dest, value, count);
  return 0;
}

bool Register(SdpLibrary::Modules modules) {
  if (modules == SdpLibrary::Modules::None) return true;
  if (!media::RegisterSdpModules()) return false;
  if (modules == SdpLibrary::Modules::OfCalls) return true;
  for (const auto withCase : {SdpRegGpmd, SdpRegT38Fmtp, SdpRegPint, SdpCapdecRegister, SdpRegTcpTls}) {
    if (withCase(SdpCase::Ignore) != kSdpOk) return false;
  }
  return SdpRegNcs() == kSdpOk;
}

}  // namespace

SdpCfg SdpLibrary::Config() {
  SdpCfg cfg = media::SdpConfig();
  cfg.stCallbacks = {nullptr, Allocate, Release, Allocate, Release, Copy, Fill};
  return cfg;
}

SdpLibrary::SdpLibrary(Modules modules, const SdpCfg& cfg) {
  if (SdpInit(cfg, instance_) != kSdpOk || !Register(modules)) std::abort();
}

void SdpLibrary::SetLenient(bool lenient) { media::SetSdpLenient(lenient); }

void SdpLibrary::SetFlag(SdpCfgField field, bool value) const {
  SdpSetInstanceCfgParam(instance_, field, {.bStrictOrder = value, .bKeepUnknown = value});
}

uint32_t SdpLibrary::Decode(std::string_view text, SdpPduSetPtr& set, uint16_t* consumed) const {
  const std::vector<char> exact(text.begin(), text.end());
  auto length = static_cast<uint16_t>(exact.size());
  SdpPduSet* decoded = nullptr;
  const uint32_t result = SdpDecodePduSet(instance_, exact.data(), length, decoded);
  // Ownership passes to the caller's set whatever the result, so a set that came with an error is
  // freed too.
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
