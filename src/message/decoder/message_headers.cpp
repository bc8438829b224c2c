/*
 * Reads the header block line by line into the message, from the position the caller passes in by
 * reference. For each line `ReadLine` marks where the line and its value start, then hands it to
 * one step that decodes it, keeps it raw, keeps it as an extension or keeps it as failed. That
 * step moves the position past the value and answers whether to go on. The message's bit sets
 * record which headers were met before and steer later lines. A false answer ends the loop, and
 * the code held in `build_` tells a normal end from a failure.
 */
#include "message/decoder/message_headers.h"

#include <algorithm>
#include <cstring>

#include "message/decoder/header_line.h"
#include "message/decoder/header_table.h"
#include "message/decoder/lexer/build.h"
#include "message/model/header_operations.h"

namespace decoder {
namespace {

constexpr uint32_t kMaxLines = 2000;  // The empty line counts.

// These numbers go out as the `line` of an error detail. They must fit in 16 bits, because
// `AtPosition` puts the position above them.
constexpr Line kTooManyLines = 373;
constexpr Line kKnownHeaderWithoutColon = 388;
constexpr Line kLoneCr = 488;
constexpr Line kBadFirstByte = 501;
constexpr Line kExtensionWithoutColon = 515;
constexpr Line kNoExtensionEntry = 529;
constexpr Line kNoExtensionName = 537;
constexpr Line kBadExtensionValue = 561;
constexpr Line kExtensionTooLong = 570;
constexpr Line kNoFailedExtension = 577;
constexpr Line kRepeatedHeader = 630;
constexpr Line kNoRepeatedHeader = 637;
constexpr Line kNoRawEntry = 829;
constexpr Line kNoRawName = 841;
constexpr Line kNoRawLine = 917;
constexpr Line kNulInLine = 931;
constexpr Line kNoValue = 1009;
constexpr Line kNoSingleEntry = 1062;
constexpr Line kNoListEntry = 1127;
constexpr Line kNoFailedHeader = 1218;

template <typename Entry>
Entry* FindEntry(std::span<Entry*> entries, SipHdrId id) {
  const auto found =
      std::find_if(entries.begin(), entries.end(), [id](Entry* entry) { return entry->enHdrType == id; });
  return found != entries.end() ? *found : nullptr;
}

// Makes the detail for a line that is kept as failed while the reading goes on, so it leaves
// `detail_` alone.
SipHdrErrDetail DriverDetail(Line line) {
  SipHdrErrDetail detail{};
  RecordFailure(detail, kDriverSyntax.ulFileId, 0, line);
  return detail;
}

// Each step answers whether to go on with the next line.
class HeaderReader {
 public:
  HeaderReader(const SipHdrSet& decodeMask, std::string_view text, size_t& position, SipMsg& msg,
               SipDecodeRemarks& remarks)
      : decodeMask_(decodeMask),
        text_(text),
        position_(position),
        msg_(msg),
        remarks_(remarks),
        build_({}, kDriverSyntax, msg.pMemCp, detail_) {}

  uint32_t ReadAll() {
    for (uint32_t lines = 0; position_ < text_.size(); ++lines) {
      // The count is tested before the line is read: 1999 headers and the empty line pass, and any
      // text after 2000 lines fails the message.
      if (!(lines < kMaxLines ? ReadLine() : build_.Fail(kTooManyLines))) break;
    }
    return build_.Code();
  }

  const SipHdrErrDetail& Detail() const { return detail_; }

 private:
  std::string_view Rest() const { return From(text_, position_); }

  Line AtPosition(Line line) const {
    constexpr unsigned kPositionShift = 16;
    // At position 300, check 488 becomes 300 * 65536 + 488 = 19661288.
    return line | static_cast<Line>(position_ << kPositionShift);
  }

  bool ReadLine() {
    lineStart_ = position_;
    const HeaderLine line = SplitHeaderLine(Rest());
    const SipHdrId id = line.enId;
    position_ += line.ulValueOffset;
    valueStart_ = position_;
    switch (line.enKind) {
      // Ends the loop without recording a failure, so `ReadAll` reports success.
      case LineKind::EndOfBlock: return false;
      case LineKind::LoneCr: return build_.Fail(AtPosition(kLoneCr));
      case LineKind::BadFirstByte: return build_.Fail(AtPosition(kBadFirstByte));
      case LineKind::NoColon:
        return build_.Fail(AtPosition(id == SipHdrId::Extension ? kExtensionWithoutColon : kKnownHeaderWithoutColon));
      case LineKind::Header: break;
    }
    if (id == SipHdrId::Extension) return KeepExtension(line.name);
    if (!decodeMask_.Has(id)) return KeepRaw(id);
    // First lines and further lines of list headers are decoded. Only a single-value header that
    // already has a value goes on to the steps below.
    if (!msg_.headerBitSet.Has(id) || !SipDsmGetHdrSingletonFlag(id)) return Decode(id);
    remarks_.stRepeatedHdrs.Set(id);
    // Has to come before `KeepFailed`, which moves the position off the value that is compared
    // here.
    if (!RepeatsHeldValue(id)) remarks_.stConflictingHdrs.Set(id);
    return KeepFailed(id, DriverDetail(kRepeatedHeader), kNoRepeatedHeader);
  }

  // A second line with the value of the first does no harm; with another value, or one that cannot be read, nobody
  // can tell which the sender meant (RFC 4475 section 3.3.8).
  bool RepeatsHeldValue(SipHdrId id) const {
    void* again = nullptr;
    // The second value lives in system memory and is freed below, so the message does not grow by
    // it. Any code but kSipOk on the way counts as a different value.
    if (SipDsmCreateHdr(id, &gSipSystemMemCp, again) != kSipOk) return false;
    SipParseDetail detail;
    const bool same = DecodeHeaderValue(id, Rest(), again, &gSipSystemMemCp, detail) == kSipOk &&
                      SipDsmCompareHdr(id, SipDsmGetHdrFromMsg(id, msg_), again) == kSipOk;
    SipDsmFreeHdr(id, &gSipSystemMemCp, again);
    return same;
  }

  bool Decode(SipHdrId id) {
    const bool first = !msg_.headerBitSet.Has(id);
    // A first line gets a fresh value, and a further line is added to the one the message holds.
    void* const value = first ? build_.Allocate(HeaderValueSize(id), kNoValue) : SipDsmGetHdrFromMsg(id, msg_);
    if (value == nullptr) return false;
    SipParseDetail detail;
    const uint32_t code = (first ? DecodeHeaderValue : DecodeFurtherLine)(id, Rest(), value, msg_.pMemCp, detail);
    // Moved before the code is looked at, so that `AtPosition` reports where the decoding stopped.
    // `KeepFailed` does not depend on it and starts again from the marks of the line.
    position_ += detail.ulConsumed;

    // An earlier line of this single-value header failed, so its `headerBitSet` bit was not set
    // and this line came here as a first one. It is still a repetition.
    if (!IsFatal(code) && msg_.decodeFailedHeaderBitSet.Has(id) && SipDsmGetHdrSingletonFlag(id)) {
      remarks_.stRepeatedHdrs.Set(id);
    }
    if (IsAccepted(code)) {
      if (detail.stError.bDuplicateParam != 0) remarks_.stDuplicateParamHdrs.Set(id);
      // An accepted code other than kSipOk still stores the value, then ends the reading with no
      // failure recorded.
      return (!first || Store(id, value)) && code == kSipOk;
    }
    detail.stError.line = AtPosition(detail.stError.line);
    if (!IsFatal(code) && SipDsmGetHdrSingletonFlag(id)) remarks_.stConflictingHdrs.Set(id);
    // A header that cannot be read does not fail the message: its line is kept with the error, and
    // the next line follows. Only a fatal code makes its detail that of the whole message.
    if (!IsFatal(code)) return KeepFailed(id, detail.stError, kNoFailedHeader);
    detail_ = detail.stError;
    return build_.Stop(code);
  }

  bool Store(SipHdrId id, void* value) {
    if (SipDsmGetHdrInfo(id).enStorage == SipHdrStorage::General) {
      const Line line = SipDsmGetHdrSingletonFlag(id) ? kNoSingleEntry : kNoListEntry;
      SipHdrEntry* const entry = SipParseAppendNewItem(build_, msg_.iNoOfOtherHdrs, msg_.ppOtherSupportedHdrs, line);
      if (entry == nullptr) return false;
      *entry = {id, value};
    } else if (id == SipHdrId::CSeq && msg_.IsRequest()) {
      msg_.pCseq = static_cast<SipCSeq*>(value);  // The message's method stays that of its request line.
    } else {
      SipDsmSetHdrToMsgInner(id, msg_, value);
    }
    // Set last, because `Decode` takes the bit as a promise that the value can be fetched from the
    // message.
    msg_.headerBitSet.Set(id);
    return true;
  }

  // Moves past the current header's value and its line end, and answers where the value ends. A NUL that no backslash
  // escapes would end the header block there, and everything after it would be lost: it fails the message.
  bool SkipValue(size_t& end) {
    // Starts from the value's first byte, since a decoder that failed may have left the position
    // anywhere inside the value.
    end = valueStart_ + MatchSetAsideLine(From(text_, valueStart_));
    position_ = end + MatchLineEnd(From(text_, end));
    // `ByteAt` gives NUL at the end of the text as well, and that is no error. At a real NUL no
    // line end matches, so the position reported is that of the NUL.
    return ByteAt(text_, end) != '\0' || end == text_.size() ||
           build_.FailWith(kSipParseNulByte, AtPosition(kNulInLine));
  }

  // A copy of the rest of the line from `start` with the padding of a raw text. It holds no NUL.
  bool StorePadded(size_t start, SipString& out, Line line) {
    size_t end = 0;
    if (!SkipValue(end)) return false;
    auto* const data = static_cast<char*>(build_.Allocate(end - start + kSipRawTextPadding, line));
    if (data == nullptr) return false;
    // Escaped NULs are dropped, so the copy can be shorter than the space allocated. The padding
    // goes right after the copied bytes, and the stored length counts it.
    const size_t length = CopyWithoutEscapedNuls(text_.substr(start, end - start), data);
    std::memset(data + length, 0, kSipRawTextPadding);
    out = {static_cast<uint32_t>(length + kSipRawTextPadding), data};
    return true;
  }

  SipRawHdr* AddRawEntry(SipHdrId id) {
    SipString name{};
    // The stored name is everything before the value, colon included. It is stored first, so that
    // a failure adds no entry without a name.
    if (!build_.Store(text_.substr(lineStart_, valueStart_ - lineStart_), name, kNoRawName)) return nullptr;
    SipRawHdr* const entry =
        SipParseAppendNewItem(build_, msg_.iNoOfNonDecodedHdrs, msg_.ppNonDecodedHdrs, kNoRawEntry);
    if (entry != nullptr) *entry = {id, name};
    return entry;
  }

  bool KeepRaw(SipHdrId id) {
    const bool seen = msg_.undecodedHeaderBitSet.Has(id);
    if (seen && SipDsmGetHdrSingletonFlag(id)) remarks_.stRepeatedHdrs.Set(id);
    // All lines of one header share an entry, which carries the name as the first of them wrote
    // it.
    SipRawHdr* const entry = seen ? FindEntry(msg_.NonDecodedHdrs(), id) : AddRawEntry(id);
    SipString value{};
    if (entry == nullptr || !StorePadded(valueStart_, value, kNoRawLine)) return false;
    SipString* const instance = SipParseAppendNewItem(build_, entry->ulNoOfHdrLines, entry->ppHdrLines, kNoRawLine);
    if (instance == nullptr) return false;
    *instance = value;
    msg_.undecodedHeaderBitSet.Set(id);
    return true;
  }

  bool KeepFailed(SipHdrId id, const SipHdrErrDetail& detail, Line noMemory) {
    SipString* line = nullptr;
    // The whole line is kept, name included, and copied before the lists are touched, so a failed
    // copy leaves no empty item behind.
    if (!build_.New(line, noMemory) || !StorePadded(lineStart_, *line, noMemory)) return false;
    SipDecFailHdr* entry = FindEntry(msg_.DecFailHdrs(), id);
    if (entry == nullptr) entry = SipParseAppendNewItem(build_, msg_.iNoOfDecFailHdrs, msg_.ppDecFailHdrs, noMemory);
    if (entry == nullptr) return false;
    entry->enHdrType = id;
    SipDecFailItem* const item = SipParseAppendListItem(build_, *entry, noMemory);
    if (item == nullptr) return false;
    *item = {line, detail.where, detail.line};
    // Extension headers all share one id, so a bit would not tell which of them failed. Their
    // failed lines gather in a single entry.
    if (id != SipHdrId::Extension) msg_.decodeFailedHeaderBitSet.Set(id);
    return true;
  }

  bool KeepExtension(std::string_view name) {
    SipExtHdr* const header = SipParseAppendNewItem(build_, msg_.iNoOfExtHdrs, msg_.ppExtHdrs, kNoExtensionEntry);
    if (header == nullptr || !build_.Store(name, header->strHdrName, kNoExtensionName)) return false;
    size_t consumed = 0;
    const uint32_t code = DecodeExtensionValue(msg_.pMemCp, Rest(), header->strHdrValue, consumed);
    position_ += consumed;
    if (IsFatal(code)) return build_.FailWith(code, kBadExtensionValue);
    // What remains is a value that is too long. The line is then also kept as failed, while the
    // entry with its name stays among the extensions.
    return code == kSipOk || KeepFailed(SipHdrId::Extension, DriverDetail(kExtensionTooLong), kNoFailedExtension);
  }

  const SipHdrSet& decodeMask_;
  const std::string_view text_;
  size_t& position_;
  size_t lineStart_ = 0;
  size_t valueStart_ = 0;
  SipMsg& msg_;
  SipDecodeRemarks& remarks_;
  // Has to stay above `build_`, which is constructed with it: members are initialised in the order
  // of their declaration.
  SipHdrErrDetail detail_{};
  Cursor build_;  // Reads nothing: it allocates in the message and keeps the fatal failure.
};

}  // namespace

uint32_t DecodeMessageHeaders(const SipHdrSet& decodeMask, std::string_view text, size_t& position, SipMsg& msg,
                              SipParseResult& result) {
  HeaderReader reader(decodeMask, text, position, msg, result.stRemarks);
  const uint32_t code = reader.ReadAll();
  if (code != kSipOk) {
    // The duplicate flag is not copied, as repeated parameters are reported for each header in the
    // remarks.
    result.stError.where = reader.Detail().where;
    result.stError.line = reader.Detail().line;
  }
  return code;
}

}  // namespace decoder
