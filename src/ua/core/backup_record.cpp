/*
 * Puts values one after another into a bounded buffer and takes them back in the same order. Data
 * of variable size follows a u32 length, which is reserved first and patched once the size is
 * known. Header values and URIs are stored as message text, written by the encoder and parsed
 * again by the decoder; the two NULs behind them count in the length and are demanded on reading.
 * Plain values carry no tag, so the reading calls must mirror the writing calls.
 */
#include "ua/core/backup_record.h"

#include "message/decoder/decoder.h"
#include "message/encoder/encoder.h"
#include "ua/core/log.h"

namespace ua {
namespace {

constexpr uint32_t kLogFileId = 193;
constexpr std::string_view kTwoNuls("\0\0", kSipRawTextPadding);

}  // namespace

void BackupWriter::PutBytes(const void* bytes, uint32_t count) {
  // A value that does not fit is refused whole, so no part of it is written.
  if (ok_ && count > buffer_.ulLeft) {
    UA_LOG(context_, Error, kSipLogBackupBufferShort, "ulPos = %u, ulDataLen = %u, ulBufLen = %u", buffer_.ulLength,
           count, buffer_.ulFirstPageSize);
    Fail();
  }
  if (ok_) SipSbCopyStringFromBuf(buffer_, bytes, count);
}

void BackupWriter::PutText(std::string_view text) {
  Put(static_cast<uint32_t>(text.size()));
  PutBytes(text.data(), static_cast<uint32_t>(text.size()));
}

void BackupWriter::PutHeader(SipHdrId id, const void* value) {
  const SipEncHdrOptions options{.bAppendCrlf = true, .bAppendTwoNul = true, .ulMaxLineLen = kSipNullU32};
  const uint32_t start = BeginLength();
  if (ok_ && value != nullptr && SipEncSipHeader(options, id, value, buffer_) != kOk) Fail();
  EndLength(start);
}

void BackupWriter::PutUri(const SipAddrSpec& uri) {
  const uint32_t start = BeginLength();
  if (ok_ && SipEncAddrSpec(uri, buffer_) != kOk) Fail();
  PutBytes(kTwoNuls.data(), kSipRawTextPadding);
  EndLength(start);
}

uint32_t BackupWriter::BeginLength() {
  const uint32_t position = Length();
  Put(uint32_t{0});
  return position;
}

void BackupWriter::EndLength(uint32_t position) {
  // With the length field at 10 and 8 bytes of data behind it, Length() is 22, and 22 - 10 - 4
  // gives 8.
  const uint32_t length = Length() - position - static_cast<uint32_t>(sizeof length);
  if (ok_) SipSbPatchDataAtPos(&buffer_, position, &length, sizeof length);
}

std::span<const uint8_t> BackupReader::GetBytes(uint32_t count) {
  if (!Require(count <= rest_.size())) return {};
  // Returns the front of the old rest and leaves `rest_` behind it; nothing is copied.
  return std::exchange(rest_, rest_.subspan(count)).first(count);
}

std::string_view BackupReader::GetText() {
  // After a failure Get yields 0 and GetBytes an empty span, so the text is empty too.
  const std::span<const uint8_t> bytes = GetBytes(Get<uint32_t>());
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool BackupReader::GetHeader(SipMemCp* memCp, SipHdrId id, void* value) {
  const std::string_view text = GetText();
  SipParseDetail detail{};
  // Empty text returns before Require, so an absent header does not fail the reader. GetUri has no
  // such exit: an empty URI is a failure.
  return !text.empty() && Require(text.ends_with(kTwoNuls) && SipParseHeader(memCp, id, text, value, detail) == kOk);
}

void BackupReader::GetUri(SipMemCp* memCp, SipAddrSpec& uri) {
  const std::string_view text = GetText();
  SipHdrErrDetail detail{};
  Require(text.ends_with(kTwoNuls) && SipParseUri(memCp, text, uri, detail) == kOk);
}

}  // namespace ua
