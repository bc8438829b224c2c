// An instance of the SDP library as the stack sets it up, but with an allocator that counts and can fail.
#pragma once

#include <string>
#include <string_view>

#include "sdp/core/library.h"
#include "sdp/core/pdu.h"

class SdpLibrary {
 public:
  enum class Modules {
    None,
    OfCalls,  // Those that the stack registers.
    All,
  };

  // The stack's sizes and flags.
  static SdpCfg Config();

  explicit SdpLibrary(Modules modules = Modules::OfCalls, const SdpCfg& cfg = Config());
  SdpLibrary(const SdpLibrary&) = delete;
  SdpLibrary& operator=(const SdpLibrary&) = delete;
  ~SdpLibrary() { SdpDeInit(instance_); }

  // The stack makes a= and m= lenient. A new library does not.
  static void SetLenient(bool lenient);
  void SetFlag(SdpCfgField field, bool value) const;

  // Decodes from a buffer of exactly the text's size, which is gone afterwards.
  uint32_t Decode(std::string_view text, SdpPduSetPtr& set, uint16_t* consumed = nullptr) const;
  uint32_t Encode(SdpPduSet& set, std::string& text, uint16_t capacity = UINT16_MAX) const;
  uint16_t Instance() const { return instance_; }

  static inline long liveAllocations = 0;
  static inline long allocationsUntilFailure = -1;  // That one allocation fails; negative for none.

 private:
  uint16_t instance_ = kSdpNoInstance;
};
