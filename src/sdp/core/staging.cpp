/*
 * Gathers encoded text in a stage and passes it to the real output in larger copies. While a
 * cursor is staged, its offset and length describe a window over the stage, and usHandedOver
 * counts the bytes already passed on, so the text so far is the sum of the two. Every hand-over
 * copies first and then reopens an empty window, cut to the room the output still has.
 */
#include "sdp/core/staging.h"

#include <algorithm>
#include <cstring>

#include "sdp/core/context.h"

namespace {

uint16_t OutputRoom(const SdpStage& stage) { return static_cast<uint16_t>(stage.usCapacity - stage.usHandedOver); }

void OpenWindow(SdpCursor& out, SdpStage& stage) {
  out.pcText = out.pcOutput = stage.acText;
  out.usOffset = 0;
  out.usOrgLen = std::min(SdpStage::kSize, OutputRoom(stage));
  // The furthest place at which a line end still fits the window, or null when the window is
  // shorter than a line end.
  out.pcLineLimit = out.usOrgLen >= sdp::kLineEndSize ? out.pcOutput + out.usOrgLen - sdp::kLineEndSize : nullptr;
}

uint32_t CopyToOutput(SdpStage& stage, const char* bytes, uint16_t count) {
  char* const place = stage.pcOutput + stage.usHandedOver;
  const uint16_t room = OutputRoom(stage);
  stage.usHandedOver += count;
  return sdp::CopyBytes(place, room, bytes, count);
}

uint32_t HandOverStaged(SdpCursor& out, SdpStage& stage) {
  const uint32_t result = out.usOffset != 0 ? CopyToOutput(stage, stage.acText, out.usOffset) : kSdpOk;
  OpenWindow(out, stage);
  return result;
}

}  // namespace

uint32_t SdpCursorInitStaged(SdpCursor& out, SdpBuffer output, SdpStage& stage) {
  SIP_TRY(SdpCursorInit(out, output));
  stage.pcOutput = output.pcData;
  // Read before OpenWindow, which replaces usOrgLen with the length of the window.
  stage.usCapacity = out.usOrgLen;
  stage.usHandedOver = 0;
  out.pstStage = &stage;
  OpenWindow(out, stage);
  return kSdpOk;
}

uint16_t SdpCursorOutputRoom(const SdpCursor& out) {
  return out.pstStage != nullptr ? static_cast<uint16_t>(OutputRoom(*out.pstStage) - out.usOffset)
                                 : SdpCursorGetRemain(out);
}

uint32_t SdpCursorMakeRoom(SdpCursor& out) {
  SdpStage* const stage = out.pstStage;
  // A window that already spans the rest of the output gains nothing from a hand-over. With an
  // output of 3000 bytes the first window is 2048; once that is handed over, the next is 952,
  // equal to the room, and filling it means full.
  if (stage == nullptr || out.usOffset == 0 || out.usOrgLen == OutputRoom(*stage)) return kSdpOutputFull;
  return HandOverStaged(out, *stage);
}

uint32_t SdpCursorWriteStaged(SdpCursor& out, const char* bytes, uint16_t count) {
  SdpStage& stage = *out.pstStage;
  // Tested before anything is handed over, so a refused text leaves the stage and the output as
  // they were.
  if (count > SdpCursorOutputRoom(out)) return kSdpOutputFull;
  SIP_TRY(HandOverStaged(out, stage));
  // The text is known to fit the output, so only one longer than kSize gets here and bypasses the
  // stage.
  if (count > out.usOrgLen) {
    const uint32_t result = CopyToOutput(stage, bytes, count);
    OpenWindow(out, stage);
    return result;
  }
  std::memcpy(out.pcOutput, bytes, count);
  out.usOffset = count;
  return kSdpOk;
}

uint32_t SdpCursorHandOver(SdpCursor& out, uint16_t& length) {
  SdpStage& stage = *out.pstStage;
  SIP_TRY(HandOverStaged(out, stage));
  length = stage.usHandedOver;
  return kSdpOk;
}
