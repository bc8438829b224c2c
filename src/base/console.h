// The soft-debug console. It prints through the console hook, and so prints nothing until an embedding sets one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/log.h"

#define SIP_CONSOLE_PRINT(...)                                                            \
  do {                                                                                    \
    if (false) SipLmCheckFormat(__VA_ARGS__);                                             \
    if (gSipLmHooks.pfnConsolePrint != nullptr) gSipLmHooks.pfnConsolePrint(__VA_ARGS__); \
  } while (false)

// The commands of the stack base. Any other prints the help.
enum class SipDbgCommand : uint32_t {
  Help = 0,
  Version = 1,
  SoftConfig = 2,
  MemoryLeakCheck = 207,
  StaticMemory = 208,
  DynamicMemory = 209,
};

// The two memory commands also return their count in params[0].
uint32_t SipDbgCmdProc(SipDbgCommand command, uint32_t* params);
uint32_t SipDbgShowSoftConfig(uint32_t id);
void SipDbgShowHelp();
uint32_t SipDbgDumpMemory(const uint8_t* start, uint32_t length);

const char* SipDbgGetVersion();
const char* SipDbgGetFeatures();
const char* SipDbgGetIpType();

// Terminated texts for the layers' dumps, cut to fit.
constexpr uint32_t kSipDbgTextSize = 240;
using SipDbgText = char[kSipDbgTextSize];
void SipDbgBitsToText(std::span<const uint32_t> words, SipDbgText& out);  // Lowest bit first.
void SipDbgStrToCharBuf(std::string_view text, SipDbgText& out);
