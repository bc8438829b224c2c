// The backup records of sessions (base/backup.h). A session that is not in a stable state is recorded as absent.
#pragma once

#include "base/backup.h"
#include "ua/session/control_block.h"

void SipUaSsmBackupRegModule();
void SipUaSsmBackupRegBlock(const SipUaObj& ua);

uint32_t SipUaSsmPackBackupData(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length);
// Whatever the block held is dropped first, and a faulty record leaves it free. The pool is not told.
uint32_t SipUaSsmUnpackBackupData(uint16_t context, uint32_t index, std::span<const uint8_t> record);
// The modes are those of the dialogs' check (dialog/backup.h).
uint32_t SipUaSsmBackupCheck(SipBackupModule module, uint16_t context, uint32_t mode);

// Whether the soft configuration has sessions in this state, which precedes Connected, recorded and restored.
bool SipUaSsmIsEarlyStateBackedUp(ua::ssm::State state);
