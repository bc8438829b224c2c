#include "base/console.h"

#include <algorithm>

#include "base/porting.h"
#include "base/soft_config.h"
#include "platform/util/text.h"

#define SIP_FEATURE_LIST " Feature: LOG/ALARM/TRACE/STATISTICS/BACKUP/IPV6_SUPPORT/MEM_TOOLS/32_BIT/SZIP_LITTLE_ENDIAN/"

namespace {

constexpr uint32_t kMaxDumpLength = 1024;
constexpr uint32_t kBytesPerDumpLine = 16;
constexpr uint32_t kBitsPerWord = 32;

// The parameters that the console can show, by id.
constexpr const char* kSoftConfigNames[] = {
    "SIP_SOFT_CONFIG_IPV6IPV4_FORMAT",
    "SIP_SOFT_CONFIG_RETURN_CALLEE_OBSOLETE_REQ",
    "SIP_SOFT_CONFIG_REPLACE_DLG_MATCH_REQ",
};

struct HelpLine {
  const char* pcCommands;
  const char* pcPurpose;
  const char* pcParameter = nullptr;
};

constexpr HelpLine kCommonHelp[] = {
    {"0", "Show this help"},
    {"1", "Show the stack version"},
    {"2", "Show a soft-configuration parameter", "its id"},
};
constexpr HelpLine kUaHelp[] = {
    {"50-77",
     "Statistics, contexts, configuration and timers; usage, count by state, release and content of the session, "
     "subscription, dialog, dialog-independent and dialog-transaction control blocks",
     "context id, then the block's index"},
};
constexpr HelpLine kProxyHelp[] = {{"100-124", "Not part of this build"}};
constexpr HelpLine kTxnHelp[] = {
    {"150-162", "Statistics, contexts, timers, configuration and control blocks", "context id, then the block's index"},
};
constexpr HelpLine kTptHelp[] = {
    {"200-205", "Statistics, contexts and configuration", "context id"},
    {"206", "Show the line and file id of the last decoding error"},
    {"207", "Check for memory leaks"},
    {"208", "Show the initial memory use"},
    {"209", "Show the dynamic memory use"},
};

void ShowHelpGroup(const char* title, std::span<const HelpLine> lines) {
  SIP_CONSOLE_PRINT("\r\n%s\r\n", title);
  for (const HelpLine& line : lines) {
    SIP_CONSOLE_PRINT("  %-8s%s\r\n", line.pcCommands, line.pcPurpose);
    if (line.pcParameter != nullptr) SIP_CONSOLE_PRINT("          Parameter: %s\r\n", line.pcParameter);
  }
}

uint32_t InvalidParameter() {
  SIP_CONSOLE_PRINT("\r\nInvalid parameter.\r\n");
  return kSipBadArgument;
}

}  // namespace

const char* SipDbgGetVersion() { return "NRX V1.0(SIP)/RELEASE KIV/WIN32/X86[Jan  1 2026 00:00:00]" SIP_FEATURE_LIST; }
const char* SipDbgGetFeatures() { return SIP_FEATURE_LIST; }
const char* SipDbgGetIpType() { return "SIP IPv6 Version \r\r \n\n"; }

uint32_t SipDbgCmdProc(SipDbgCommand command, uint32_t* params) {
  if (params == nullptr) return InvalidParameter();
  switch (command) {
    case SipDbgCommand::Version:
      SIP_CONSOLE_PRINT("\r\nSIP Stack version: %s\r\n", SipDbgGetVersion());
      SIP_CONSOLE_PRINT("SIP IP Type: %s", SipDbgGetIpType());
      break;
    case SipDbgCommand::SoftConfig: return SipDbgShowSoftConfig(*params);
    case SipDbgCommand::MemoryLeakCheck: break;
    case SipDbgCommand::StaticMemory:
      *params = SS_GetStaticByteCount();
      SIP_CONSOLE_PRINT("\r\nSip Stack Init Memory Count %u\r\n", *params);
      break;
    case SipDbgCommand::DynamicMemory:
      *params = SS_GetDynamicByteCount();
      SIP_CONSOLE_PRINT("\r\nSip Stack Dynamic Memory Count %u\r\n", *params);
      break;
    default: SipDbgShowHelp();
  }
  return kSipOk;
}

uint32_t SipDbgShowSoftConfig(uint32_t id) {
  if (id >= kSipSoftConfigCount) return InvalidParameter();
  uint32_t value = 0;
  if (const uint32_t result = SipLmGetSoftConfigPara(id, value)) {
    SIP_CONSOLE_PRINT("\r\nGet Soft Configuartion failed.\r\n");
    return result;
  }
  if (id < std::size(kSoftConfigNames)) SIP_CONSOLE_PRINT("\r\n%s: %u\r\n", kSoftConfigNames[id], value);
  return kSipOk;
}

void SipDbgShowHelp() {
  SIP_CONSOLE_PRINT("-- SIP Stack Soft-Dbug Command Online Help -- \r\n");
  ShowHelpGroup("Common CMD", kCommonHelp);
  for (uint32_t id = 0; id < std::size(kSoftConfigNames); ++id) {
    SIP_CONSOLE_PRINT("            %u %s\r\n", id, kSoftConfigNames[id]);
  }
  ShowHelpGroup("UA CMD", kUaHelp);
  ShowHelpGroup("Proxy CMD", kProxyHelp);
  ShowHelpGroup("TXN CMD", kTxnHelp);
  ShowHelpGroup("TPT CMD", kTptHelp);
}

uint32_t SipDbgDumpMemory(const uint8_t* start, uint32_t length) {
  const void* address = start;
  if (start == nullptr || length == 0) {
    SIP_CONSOLE_PRINT("\r\nInvalid parameter. pulStartAddr = %p, ulLength = %u\r\n", address, length);
    return kSipBadArgument;
  }
  length = std::min(length, kMaxDumpLength);
  SIP_CONSOLE_PRINT("\r\nBegin dump memory, start addr: %p, length: %u\r\n", address, length);
  for (uint32_t i = 0; i < length; ++i) {
    SIP_CONSOLE_PRINT("%02X ", start[i]);
    if ((i + 1) % kBytesPerDumpLine == 0) SIP_CONSOLE_PRINT("\r\n");
  }
  SIP_CONSOLE_PRINT("\r\nDump ok.\r\n");
  return kSipOk;
}

void SipDbgBitsToText(std::span<const uint32_t> words, SipDbgText& out) {
  std::ranges::fill(out, '\0');
  const size_t count = std::min<size_t>(words.size() * kBitsPerWord, kSipDbgTextSize - 1);
  for (size_t bit = 0; bit < count; ++bit)
    out[bit] = (words[bit / kBitsPerWord] >> (bit % kBitsPerWord) & 1) ? '1' : '0';
}

void SipDbgStrToCharBuf(std::string_view text, SipDbgText& out) { CopyText(out, text); }
