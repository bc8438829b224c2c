// The backup records of subscriptions (base/backup.h). Only an active one is recorded; a pending one has no record.
#pragma once

#include "base/backup.h"
#include "ua/core/context.h"

void SipUaSumBackupRegModule();
void SipUaSumBackupRegBlock(const SipUaObj& ua);

uint32_t SipUaSumPackBackupData(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length);
// Whatever the block held is dropped first, and a faulty record leaves it free. The pool is not told.
uint32_t SipUaSumUnpackBackupData(uint16_t context, uint32_t index, std::span<const uint8_t> record);
// The modes are those of the dialogs' check (dialog/backup.h).
uint32_t SipUaSumBackupCheck(SipBackupModule module, uint16_t context, uint32_t mode);
