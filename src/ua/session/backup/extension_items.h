// The items that a session's extensions add to its backup record.
#pragma once

#include "ua/core/backup_items.h"
#include "ua/session/control_block.h"

namespace ua::ssm {

// The tags of a session's record, at whichever depth.
enum class Item : uint32_t {
  Update = 1,
  SessionTimer = 2,
  Rel1xx = 3,
  Rel1xxNumbers = 4,
  CallerRecords = 5,
  CalleeRecords = 6,
  Invite = 7,
  TimeOfDay = 8,
  InviteTransaction = 9,
};

}  // namespace ua::ssm

// Each writes its whole item, or nothing for a session without the extension's block.
void SipUaSsmUpdateGetInfo(const SipUaSsmData& session, ua::BackupWriter& out);
void SipUaSsmSessionTimerGetInfo(const SipUaSsmData& session, ua::BackupWriter& out);
void SipUaSsm1xxRelGetInfo(const SipUaSsmData& session, ua::BackupWriter& out);

// Each reads the data of its item.
void SipUaSsmUpdateSetInfo(SipUaSsmData& session, ua::BackupReader& in);
void SipUaSsmSessionTimerSetInfo(SipUaSsmData& session, ua::BackupReader& in);
void SipUaSsm1xxRelSetInfo(SipUaSsmData& session, ua::BackupReader& in);
