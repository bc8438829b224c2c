// The text of an encode is gathered on the stack and handed to the output with the configuration's copy function in
// a few large pieces, instead of one call for every word. A staged cursor writes into the stage: its offset and
// length are those of the stage's window, which never reaches past the room left in the output.
#pragma once

#include "platform/util/short_copy.h"
#include "sdp/core/cursor.h"

struct SdpStage {
  static constexpr uint16_t kSize = 2048;  // More than a body of a call usually takes.

  char* pcOutput;
  uint16_t usCapacity;
  uint16_t usHandedOver;  // The bytes that are in the output already.
  char acText[kSize];
};

// Points the cursor at the stage, in front of an output that SdpCursorInit accepts.
uint32_t SdpCursorInitStaged(SdpCursor& out, SdpBuffer output, SdpStage& stage);

// Hands the staged text to the output. Gives the copy function's result, or kSdpOutputFull when that would make no
// more room, as for a cursor that is not staged.
uint32_t SdpCursorMakeRoom(SdpCursor& out);

// The room left in the output, beyond the window too.
uint16_t SdpCursorOutputRoom(const SdpCursor& out);

// Writes what does not fit into the stage's window: kSdpOutputFull when it does not fit into the output either.
uint32_t SdpCursorWriteStaged(SdpCursor& out, const char* bytes, uint16_t count);

// SdpCursorWriteStr, with the common case of a short staged text that fits the window written in place.
inline uint32_t SdpCursorPutText(SdpCursor& out, std::string_view text) {
  if (out.pstStage == nullptr || text.size() > kShortCopyMost || text.size() > SdpCursorGetRemain(out)) {
    return SdpCursorWriteStr(out, text);
  }
  CopyShort(out.pcOutput + out.usOffset, text.data(), text.size());
  out.usOffset += static_cast<uint16_t>(text.size());
  return kSdpOk;
}

// The end of an encode: the text still staged goes over, and the length of the whole text comes back.
uint32_t SdpCursorHandOver(SdpCursor& out, uint16_t& length);
