// The registry in which the user agent's modules enter their control blocks and the functions that write them to,
// and restore them from, backup records.
#pragma once

#include <cstdint>
#include <span>

#include "base/pool.h"

enum class SipBackupModule : uint32_t { Session = 0, Subscription = 1, Dialog = 2 };

// One record is one control block.
using SipBackupPackFn = uint32_t (*)(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length);
using SipBackupUnpackFn = uint32_t (*)(uint16_t context, uint32_t index, std::span<const uint8_t> record);
// Rebuilds and checks a context's pool after its blocks were restored. The modes are the module's.
using SipBackupRebuildFn = uint32_t (*)(SipBackupModule module, uint16_t context, uint32_t mode);
using SipBackupDataChangeFn = void (*)(SipBackupModule module, uint16_t context, uint32_t index);

struct SipBackupModuleInfo {
  uint32_t ulVersion;
  uint32_t ulCbSize;
};

void SipBackupRegModule(SipBackupModule module, uint32_t cbSize, SipBackupPackFn pack, SipBackupUnpackFn unpack,
                        SipBackupRebuildFn rebuild);
void SipBackupRegBlock(SipBackupModule module, uint16_t context, uint32_t count, SipLstmListCp* pool);
uint32_t SipBackupGetModuleInfo(SipBackupModule module, SipBackupModuleInfo& out);
// These do nothing, and answer kSipOk, for a module or context that is not registered.
uint32_t SipBackupUnpackBlock(SipBackupModule module, uint16_t context, uint32_t index,
                              std::span<const uint8_t> record);
uint32_t SipBackupRebuildBlock(SipBackupModule module, uint16_t context, uint32_t mode);

// 0 or 1, and kSipNullU32 until it is first set. At 0 the dialog layer writes only full records.
uint32_t SipBackupSetEnable(uint32_t on);
uint32_t SipBackupGetEnable();

void SipBackupRegDataChangeFn(SipBackupDataChangeFn hook);
bool SipBackupIsWatched();  // Whether the hook is set.
void SipBackupDataChangeNotify(SipBackupModule module, uint16_t context, uint32_t index);
