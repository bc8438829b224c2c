// The bounded writer and reader of backup records. Numbers are in the machine's byte order, without padding.
// After a step has failed, every further one does too, so a sequence needs one check at its end.
#pragma once

#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/string_buffer.h"
#include "message/model/message.h"

namespace ua {

constexpr uint8_t kBackupEndTag = 255;

class BackupWriter {
 public:
  // A fixed buffer (base/fixed_buffer.h) that has been pointed at the caller's bytes.
  BackupWriter(uint16_t context, SipStringBuffer& buffer) : context_(context), buffer_(buffer) {}

  template <typename Value>
  requires std::is_trivially_copyable_v<Value>
  void Put(const Value& value) { PutBytes(&value, sizeof value); }
  void PutBytes(const void* bytes, uint32_t count);
  // These write a u32 length and then: the text; the value's text, CR LF and two NULs; the URI and two NULs.
  void PutText(std::string_view text);
  void PutHeader(SipHdrId id, const void* value);  // A null value has length 0.
  void PutUri(const SipAddrSpec& uri);

  // Leaves room for a u32, which EndLength sets to the number of bytes written in between.
  uint32_t BeginLength();
  void EndLength(uint32_t position);

  void Fail() { ok_ = false; }
  bool Ok() const { return ok_; }
  uint32_t Length() const { return buffer_.ulLength; }

 private:
  uint16_t context_;
  SipStringBuffer& buffer_;
  bool ok_ = true;
};

class BackupReader {
 public:
  explicit BackupReader(std::span<const uint8_t> record) : rest_(record) {}

  // Zero after a failure.
  template <typename Value>
  requires std::is_trivially_copyable_v<Value> Value Get() {
    Value value{};
    const std::span<const uint8_t> bytes = GetBytes(sizeof value);
    if (ok_) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
  std::span<const uint8_t> GetBytes(uint32_t count);
  // The counterparts of the writer's. The text points into the record.
  std::string_view GetText();
  // Decodes into `value`, a zeroed SipHdrValue<id>. False also for length 0, which is no failure.
  bool GetHeader(SipMemCp* memCp, SipHdrId id, void* value);
  void GetUri(SipMemCp* memCp, SipAddrSpec& uri);

  // Fails the reading unless `condition` holds, and returns whether all is well.
  bool Require(bool condition) { return ok_ = ok_ && condition; }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::span<const uint8_t> rest_;
  bool ok_ = true;
};

}  // namespace ua
