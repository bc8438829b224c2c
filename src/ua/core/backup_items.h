// What the backup records of sessions and subscriptions share: their {tag, length, data} items, and the checks that
// follow a restore.
#pragma once

#include <algorithm>

#include "base/fixed_buffer.h"
#include "ua/core/backup_record.h"
#include "ua/core/connections.h"

namespace ua {

constexpr uint32_t kBackupEndItem = kBackupEndTag;  // A tag without length.

// Calls write(writer). A record that does not fit is a failure, and has no length.
template <typename Write>
uint32_t WriteRecord(uint16_t context, std::span<uint8_t> record, uint32_t& length, Write write) {
  SipFixedBufferPtr buffer;
  if (SipSbCreateStaticFiniteStringBuffer(&gSipSystemMemCp, buffer.out()) != kOk ||
      SipSbSetStaticFiniteStringBuffer(buffer.get(), record) != kOk) {
    return kFailed;
  }
  BackupWriter writer(context, *buffer);
  write(writer);
  length = writer.Ok() ? writer.Length() : 0;
  return writer.Ok() ? kOk : kFailed;
}

// write() puts the item's data, which may hold further items.
template <typename Tag, typename Write>
void WriteItem(BackupWriter& out, Tag tag, Write write) {
  static_assert(sizeof tag == sizeof kBackupEndItem);
  out.Put(tag);
  const uint32_t start = out.BeginLength();
  write();
  out.EndLength(start);
}

// Calls read(tag, reader of the data) for the item whose tag has been read. A failure there fails `in` too.
template <typename Read>
void ReadItem(BackupReader& in, uint32_t tag, Read read) {
  BackupReader data(in.GetBytes(in.Get<uint32_t>()));
  if (in.Ok()) read(tag, data);
  in.Require(data.Ok());
}

// The items of a record.
template <typename Read>
void ReadItemsToEndMark(BackupReader& in, Read read) {
  for (auto tag = in.Get<uint32_t>(); in.Ok() && tag != kBackupEndItem; tag = in.Get<uint32_t>()) {
    ReadItem(in, tag, read);
  }
}

// The items inside another, which fill the rest of it.
template <typename Read>
void ReadInnerItems(BackupReader& in, Read read) {
  while (in.Ok() && !in.AtEnd()) {
    const auto tag = in.Get<uint32_t>();
    if (in.Require(tag != kBackupEndItem)) ReadItem(in, tag, read);
  }
}

inline void SkipItem(uint32_t, BackupReader&) {}

// Whether a record's two indexes lie inside their tables.
inline bool AreRestorable(const SipUaObj& ua, SipSpConId spConId, uint32_t dialog) {
  return SipUaSpConnTableGetRec(ua, spConId) != nullptr && dialog < ua.stDlmMandCfg.ulDlmNumOfUaDlgCb;
}

// The module's own pool, and that of the connection records. It must run after the last record and before anything is
// allocated.
inline uint32_t RebuildPools(const SipUaObj& ua, SipLstmListCp* pool) {
  SIP_TRY(SipLstmRebuildSipList(ua.usUaCxtId, pool));
  return SipLstmRebuildSipList(ua.usUaCxtId, ua.pstUtilCxt->stSpConnPool.List());
}

// The intercheck walks a pool in slices, so that it does not hold the host's thread.
constexpr uint32_t kFirstRestoreSliceMs = 5000;
constexpr uint32_t kNextRestoreSliceMs = 1000;
constexpr uint32_t RestoreSliceEnd(uint32_t first, uint32_t count) {
  constexpr uint32_t kSliceSize = 2000;
  return std::min(first + kSliceSize, count);
}

}  // namespace ua
