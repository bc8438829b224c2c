// The library's one context: instances, token tables, codecs and format maps. For sdp/core only.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdp/core/library.h"
#include "sdp/core/registry.h"
#include "sdp/core/sparse_array.h"
#include "sdp/core/tokens.h"

struct SdpCodec;
struct SdpStr;
struct SdpTokenTable;

struct SdpCodecLevel {
  bool bFlag;
  SdpArr<SdpCodec> stCodecs;
};

struct SdpFormatMap {
  struct Entry {
    uint16_t usFormat;
    uint8_t ucCodec;
  };

  uint16_t usCapacity;
  uint16_t usCount;
  Entry* pstEntries;
};

// The codec of each line by its number, for the engine to take its encoder without looking in the registry. A slot is
// filled when the line's codec is registered, which changes it in place from then on; it is null until then.
struct SdpLineCodecs {
  static constexpr uint16_t kSlots = 21;  // Beyond the numbers of the lines.

  const SdpCodec* apstByLine[kSlots];
};

struct SdpGlobalCtx {
  SdpCallbacks stCallbacks;  // Of the configuration that created the context.
  SdpArr<SdpTokenTable> stTokenTables;
  SdpFormatMap stPayloadTypeMap;
  SdpFormatMap stTokenFormatMap;
  uint8_t* pucEncodingMap;  // The a=fmtp codec by encoding id.
  SdpArr<SdpCodecLevel> stLevels;
  SdpArr<SdpCfg> stInstances;
  SdpKeptAttr astKeptAttrs[SdpKeptAttr::kSlots];
  SdpLineCodecs stLineCodecs;
  SdpFmtpCodecs stFmtpCodecs;
  SdpWordIndex stWordIndex;
};

namespace sdp {

inline constinit SdpGlobalCtx* gContext = nullptr;  // Null while the library is not initialised.
inline constinit SdpCopyFn gCopy = nullptr;         // Of the latest SdpInit, for copies that have no instance at hand.

inline SdpCfg* FindInstance(uint16_t instance) {
  return gContext != nullptr ? gContext->stInstances.At(instance) : nullptr;
}

inline uint32_t CopyBytes(void* dest, size_t destSize, const void* source, size_t count) {
  return gCopy != nullptr ? static_cast<uint32_t>(gCopy(dest, destSize, source, count)) : kSdpNotInitialised;
}

}  // namespace sdp
