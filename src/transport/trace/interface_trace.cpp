/*
 * Holds the debug switches and turns the raw text of a traced message into a hex dump, of which
 * only the latest is kept.
 */
#include "transport/trace/interface_trace.h"

#include "platform/os/bounded.h"
#include "platform/util/number.h"
#include "platform/util/text.h"

SipLmDebugSwitches gSipLmDebugSwitches;

namespace {

constexpr size_t kBytesPerLine = 16;
constexpr size_t kBytesPerGroup = 8;

std::string gLastDump;

void AppendDumpLine(std::string& dump, size_t offset, std::string_view bytes) {
  char field[16];
  // The offset has at least four digits: the second line starts with 0010.
  kiv_sprintf_s(field, sizeof field, "%.4x", static_cast<uint32_t>(offset));
  dump.append(field).append("  ");
  for (size_t i = 0; i < kBytesPerLine; ++i) {
    if (i == kBytesPerGroup) dump += ' ';
    // The cast stops sign extension: byte 0xE9 prints as E9. Missing bytes become three blanks, so
    // the text column of a short last line stays aligned.
    if (i < bytes.size()) kiv_sprintf_s(field, sizeof field, "%02X ", static_cast<uint8_t>(bytes[i]));
    dump += i < bytes.size() ? field : "   ";
  }
  for (const char byte : bytes) dump += IsAsciiAlnum(byte) ? byte : '.';
  dump += '\n';
}

}  // namespace

uint32_t SipLmEnableCompLog(SipComponent component) { return gSipLmDebugSwitches.stCompLog.Enable(Number(component)); }

uint32_t SipLmEnableTraceType(uint32_t type) { return gSipLmDebugSwitches.stTraceType.Enable(type); }

// A dump also needs its kind switched on in stIntfTraceKind, which this call leaves alone.
uint32_t SipLmEnableIntfTraceComp(SipComponent component) {
  return gSipLmDebugSwitches.stIntfTraceComp.Enable(Number(component));
}

void SipLmIntfTraceHandler(SipComponent component, uint32_t /*context*/, SipTraceKind kind, const void* record,
                           uint32_t length) {
  // A record refused here leaves the previous dump in place.
  if (!SipLmIntfTraceDumps(component, kind) || record == nullptr || length < sizeof(SipLmRawTextTrace)) return;

  const auto& raw = *static_cast<const SipLmRawTextTrace*>(record);
  if (raw.pcData == nullptr) return;
  const std::string_view text(raw.pcData, raw.ulLength);
  gLastDump.clear();
  // A text of 35 bytes gives lines of 16, 16 and 3.
  for (size_t offset = 0; offset < text.size(); offset += kBytesPerLine) {
    AppendDumpLine(gLastDump, offset, text.substr(offset, kBytesPerLine));
  }
}

// The view is good only until the next dump rewrites the string.
std::string_view SipLmGetLastIntfDump() { return gLastDump; }
