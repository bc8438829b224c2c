// What every codec is written with: failure reporting, writing in pieces, separated lists, and the adaptors that turn
// typed functions into the registry's callbacks.
//
// A codec's failure code is its base plus the number of the step that failed.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <tuple>

#include "platform/util/decimal.h"
#include "platform/util/number.h"
#include "sdp/core/registry.h"
#include "sdp/core/staging.h"
#include "sdp/core/tokens.h"

// Leaves the enclosing codec with `code` when the call fails.
#define SDP_STEP(cursor, code, ...)                                      \
  do {                                                                   \
    if (const uint32_t stepCause = (__VA_ARGS__); stepCause != kSdpOk) { \
      return sdp::Fail(cursor, code, stepCause);                         \
    }                                                                    \
  } while (false)

// The same for a condition on a value.
#define SDP_CHECK(cursor, code, ...) SDP_STEP(cursor, code, (__VA_ARGS__) ? kSdpOk : kSdpBadSyntax)

constexpr uint32_t kSdpBadFormatKind = 0x2100;

namespace sdp {

// Records the first failure and its cause, and gives the code to return: `code`, unless memory is out or the output
// is full.
uint32_t Fail(SdpCursor& cursor, uint32_t code, uint32_t cause, SdpSite site = SdpSite::Here());

// A decimal number that fits the field.
template <std::unsigned_integral Field>
uint32_t ReadNumber(SdpCursor& in, Field& field) {
  uint32_t value = 0;
  SIP_TRY(ReadDecimal(in, 0, std::numeric_limits<Field>::max(), value));
  field = static_cast<Field>(value);
  return kSdpOk;
}

inline uint32_t ReadToLineEnd(SdpCursor& in, SdpStr& text) {
  return SdpCursorReadStr(in, chars::kByteString, until::kLineEnd, text);
}

// For the last item of a list whose separator is a blank.
void SkipBlanksBeforeLineEnd(SdpCursor& in);

// The pieces that can be written, besides characters, texts and numbers.
// A word by its token, which must outlive the piece, or by its id alone.
struct Name {
  Name(SdpTable table, const SdpToken& token) : enTable(table), pstToken(&token) {}
  Name(SdpTable table, uint16_t id) : enTable(table), usId(id) {}

  SdpTable enTable;
  const SdpToken* pstToken = nullptr;
  uint16_t usId = kSdpUnknownToken;
};

struct Hex {
  uint32_t ulValue;
};

inline uint32_t Put(SdpCursor& out, char c) {
  if (out.AtEnd()) SIP_TRY(SdpCursorMakeRoom(out));
  out.pcOutput[out.usOffset++] = c;
  return kSdpOk;
}

inline uint32_t Put(SdpCursor& out, std::string_view text) {
  return text.size() == 1 ? Put(out, text.front()) : SdpCursorPutText(out, text);
}
inline uint32_t Put(SdpCursor& out, const Name& name) {
  const uint16_t id = name.pstToken != nullptr ? name.pstToken->usId : name.usId;
  if (PutIndexedWord(name.enTable, id, out)) return kSdpOk;
  return name.pstToken != nullptr ? SdpEncodeToken(name.enTable, *name.pstToken, out)
                                  : SdpEncodeWord(name.enTable, name.usId, out);
}
uint32_t PutDecimal(SdpCursor& out, uint32_t number);

// A number goes over in place where the window has room for its most digits.
inline uint32_t Put(SdpCursor& out, uint32_t number) {
  if (SdpCursorGetRemain(out) < kMostDecimalDigits) return PutDecimal(out, number);
  out.usOffset = static_cast<uint16_t>(PutDecimalDigits(out.pcOutput + out.usOffset, number) - out.pcOutput);
  return kSdpOk;
}
inline uint32_t Put(SdpCursor& out, uint16_t number) { return Put(out, uint32_t{number}); }
inline uint32_t Put(SdpCursor& out, uint8_t number) { return Put(out, uint32_t{number}); }
uint32_t Put(SdpCursor& out, Hex number);
uint32_t Put(SdpCursor& out, const SdpSizedNum& number);
uint32_t Put(SdpCursor& out, const SdpTypedTime& time);
inline uint32_t Put(SdpCursor& out, const SdpNumOrToken& format) {
  if (!format.IsValid()) return kSdpBadFormatKind;
  return format.enKind == SdpFormatKind::Number ? Put(out, format.usValue)
                                                : Put(out, Name(SdpTable::Format, format.usValue));
}

// Writes pieces at a place whose room has been looked at for the most that they take, without looking again.
class RoomWriter {
 public:
  explicit RoomWriter(char* at) : at_(at) {}

  char* At() const { return at_; }

  void Put(char c) { *at_++ = c; }
  // Two characters, such as a line end, in one move.
  void Put(char first, char second) {
    at_[0] = first;
    at_[1] = second;
    at_ += 2;
  }
  // Takes kMostDecimalDigits of the room.
  void Put(uint32_t number) { at_ = PutDecimalDigits(at_, number); }
  void Put(uint16_t number) { Put(uint32_t{number}); }
  // Takes kShortCopyMost of the room.
  void Put(const TokenEntry& word) { at_ += PutShortWord(at_, word.stText); }
  void Put(const TokenEntry* word) { Put(*word); }
  // Takes its own length.
  void Put(std::string_view text) {
    PlaceText(at_, text);
    at_ += text.size();
  }

 private:
  char* at_;
};

// Writes the pieces of a usual line with one look at the room that they can take at most, through a pointer of its
// own, so that no piece checks the room or reloads the cursor. The cursor moves past the pieces when the writer goes.
class LineInRoom : public RoomWriter {
 public:
  // Only a staged cursor is written so: its window goes to the output whole.
  static bool Fits(const SdpCursor& out, size_t most) {
    return out.pstStage != nullptr && SdpCursorGetRemain(out) >= most;
  }

  explicit LineInRoom(SdpCursor& out) : RoomWriter(out.pcOutput + out.usOffset), out_(out) {}
  LineInRoom(const LineInRoom&) = delete;
  LineInRoom& operator=(const LineInRoom&) = delete;
  ~LineInRoom() { out_.usOffset = static_cast<uint16_t>(At() - out_.pcOutput); }

 private:
  SdpCursor& out_;
};

// Whether `most` bytes from `at` stay before `limit`; never where `at` is past it, as it can be past a LineLimit.
inline bool HasRoom(const char* at, const char* limit, size_t most) {
  return limit - at >= static_cast<ptrdiff_t>(most);
}

// The end of the window of a staged cursor, for a put; null for a cursor that is not staged, which no put writes.
inline const char* PutLimit(const SdpCursor& out) {
  return out.pstStage != nullptr ? out.pcOutput + out.usOrgLen : nullptr;
}

// Writes the record with `put` where the window has room for it, moving the cursor past it, and answers whether it did.
template <class Record, class Put>
bool PutInWindow(SdpCursor& out, Put put, const Record& record) {
  const char* const limit = PutLimit(out);
  if (limit == nullptr) return false;
  char* const end = put(record, out.pcOutput + out.usOffset, limit, out);
  if (end == nullptr) return false;
  out.usOffset = static_cast<uint16_t>(end - out.pcOutput);
  return true;
}

// PutLimit less the room for a line end, for a put of a line that writes the line end behind what it puts without
// looking at the room again; null also where the window is shorter than a line end. A line that ends before this limit
// leaves the next one's place past it, where HasRoom finds no room.
inline const char* LineLimit(const SdpCursor& out) { return out.pcLineLimit; }

// Writes the line end that a put before LineLimit leaves room for, and gives the place after it.
inline char* PutLineEnd(char* at) {
  std::memcpy(at, "\r\n", kLineEndSize);
  return at + kLineEndSize;
}

// Writes the lines of `list` from `first` on with `put`, which writes a line and its line end, given LineLimit, while
// it writes them: the place is held here between them instead of in the cursor, and the window's end is looked up
// once. Gives the index of the first line that `put` declined, or the count of the list; the cursor is past the lines
// that it wrote. The list's lines are walked to their end, taken at the start, which the bytes written cannot alias.
// The context's lines become the list's, and its place in them is left for the checked writers, as no put reads it.
template <class Item, class Put>
inline uint16_t PutLinesInWindow(SdpCursor& out, Put put, const SdpList<Item>& list, uint16_t first) {
  out.stCtx.ppvItems = list.ppvItems;
  const char* const limit = LineLimit(out);
  if (limit == nullptr) return first;
  void* const* const last = list.ppvItems + list.usCount;
  void* const* next = list.ppvItems + first;
  char* at = out.pcOutput + out.usOffset;
  for (; next != last; ++next) {
    char* const end = put(*static_cast<const Item*>(*next), at, limit, out);
    if (end == nullptr) break;
    at = end;
  }
  out.usOffset = static_cast<uint16_t>(at - out.pcOutput);
  return static_cast<uint16_t>(next - out.stCtx.ppvItems);  // Read again rather than held across the puts.
}

// What SdpEncodeList writes of a list with a separator and no line ends, each item written with `put`.
template <class Item, class Put>
char* PutList(const SdpList<Item>& list, char separator, Put put, char* at, const char* limit, const SdpCursor& out) {
  for (uint16_t i = 0; i < list.usCount && at != nullptr; ++i) {
    if (i > 0) {
      if (!HasRoom(at, limit, 1)) return nullptr;
      *at++ = separator;
    }
    at = put(list[i], at, limit, out);
  }
  return at;
}

// The pieces of Write as LineInRoom writes them, each with the most room that it takes. A word that the encode's index
// lacks, or whose text is too long for one move, takes more room than any window has, so that its line goes through
// the checked writers.
namespace in_room {

constexpr size_t kUnbounded = size_t{UINT16_MAX} + 1;

inline char Of(const SdpCursor&, char c) { return c; }
inline uint32_t Of(const SdpCursor&, uint32_t number) { return number; }
inline uint32_t Of(const SdpCursor&, uint16_t number) { return number; }
inline uint32_t Of(const SdpCursor&, uint8_t number) { return number; }
inline std::string_view Of(const SdpCursor&, std::string_view text) { return text; }
inline const TokenEntry* Of(const SdpCursor& out, const Name& name) {
  return ShortIndexedWord(name.enTable, name.pstToken != nullptr ? name.pstToken->usId : name.usId, out);
}

constexpr size_t Most(char) { return 1; }
constexpr size_t Most(uint32_t) { return kMostDecimalDigits; }
constexpr size_t Most(std::string_view text) { return text.size(); }
constexpr size_t Most(const TokenEntry* word) { return word != nullptr ? kShortCopyMost : kUnbounded; }

template <class Piece>
concept Writable = requires(const SdpCursor& out, const Piece& piece) {
  Of(out, piece);
};

}  // namespace in_room

// The pieces as a put writes them (see SdpPutFn): the end of them, or null where the room before `limit` is short of
// the most that they take, or where one of them is of a kind that only the checked writers write.
template <class... Pieces>
char* PutPieces(char* at, const char* limit, const SdpCursor& out, const Pieces&... pieces) {
  if constexpr ((in_room::Writable<Pieces> && ...)) {
    const auto resolved = std::make_tuple(in_room::Of(out, pieces)...);
    const size_t most = std::apply([](const auto&... piece) { return (in_room::Most(piece) + ...); }, resolved);
    if (!HasRoom(at, limit, most)) return nullptr;
    RoomWriter line(at);
    std::apply([&line](const auto&... piece) { (line.Put(piece), ...); }, resolved);
    return line.At();
  } else {
    return nullptr;
  }
}

// Writes the pieces with one look at the room and answers whether it did; it does not where the window is short of
// the most that they take, or where one of them is of a kind that only the checked writers write.
template <class... Pieces>
bool PutInRoom(SdpCursor& out, const Pieces&... pieces) {
  const char* const limit = PutLimit(out);
  char* const end = limit != nullptr ? PutPieces(out.pcOutput + out.usOffset, limit, out, pieces...) : nullptr;
  if (end == nullptr) return false;
  out.usOffset = static_cast<uint16_t>(end - out.pcOutput);
  return true;
}

template <class... Pieces>
uint32_t Write(SdpCursor& out, const Pieces&... pieces) {
  if (PutInRoom(out, pieces...)) [[likely]] {
    return kSdpOk;
  }
  uint32_t result = kSdpOk;
  static_cast<void>((((result = Put(out, pieces)) == kSdpOk) && ...));
  return result;
}

// Each piece is a step of its own, the first with `code`.
template <class... Pieces>
uint32_t WriteSteps(SdpCursor& out, uint32_t code, const Pieces&... pieces) {
  if (PutInRoom(out, pieces...)) [[likely]] {
    return kSdpOk;
  }
  uint32_t cause = kSdpOk;
  const bool written = (((cause = Put(out, pieces)) == kSdpOk && ++code) && ...);
  return written ? kSdpOk : Fail(out, code, cause);
}

// Write(out, first, second), with one look at the room for both.
inline uint32_t WritePair(SdpCursor& out, char first, char second) {
  if (SdpCursorGetRemain(out) < 2) return Write(out, first, second);
  char* const place = out.pcOutput + out.usOffset;
  place[0] = first;
  place[1] = second;
  out.usOffset += 2;
  return kSdpOk;
}

inline uint32_t WriteLineEnd(SdpCursor& out) { return WritePair(out, '\r', '\n'); }

// Collects the items of a list being decoded, so that the pool is asked once for an array of the exact size.
class ListBuilder {
 public:
  explicit ListBuilder(SdpAnyList& list) : list_(list), count_(list.usCount) {
    if (count_ <= kSdpMaxListItems) std::copy_n(list.ppvItems, count_, items_);
  }
  bool IsFull() const { return count_ >= kSdpMaxListItems; }
  // Only then are all its items at hand.
  bool IsExactlyFull() const { return count_ == kSdpMaxListItems; }
  uint16_t Count() const { return count_; }
  void** Items() { return items_; }
  void Add(void* item) {
    items_[count_++] = item;
    changed_ = true;
  }
  // Takes out the first item that `spare` names, keeping the order of the others.
  template <class Item, class Spare>
  bool RemoveFirst(Spare spare) {
    const auto found =
        std::find_if(items_, items_ + count_, [&](void* item) { return spare(*static_cast<Item*>(item)); });
    if (found == items_ + count_) return false;
    std::copy(found + 1, items_ + count_--, found);
    changed_ = true;
    return true;
  }
  // A zero-filled item. The first of a new list comes with room for the list's one slot behind it, as most lists
  // that a body holds have one item.
  template <class Item>
  uint32_t NewItem(SdpPool& pool, Item*& item) {
    constexpr size_t kSlotOffset = (sizeof(Item) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    if (count_ != 0 || list_.Exists()) return SdpPoolNew(pool, item);
    void* memory = SdpPoolAlloc(pool, kSlotOffset + sizeof(void*));
    if (memory == nullptr) return kSdpNoMemory;
    item = static_cast<Item*>(memory);
    oneSlot_ = reinterpret_cast<void**>(static_cast<char*>(memory) + kSlotOffset);
    return kSdpOk;
  }
  uint32_t Store(SdpPool& pool);

 private:
  SdpAnyList& list_;
  uint16_t count_;
  bool changed_ = false;
  void** oneSlot_ = nullptr;  // Of the first item, while the list has no items array.
  void* items_[kSdpMaxListItems];
};

// SdpCursorMatchStr for a separator of one character, or of a blank and one character, such as the ";" between the
// parameters of an a=fmtp, without the call; false for any other.
inline bool MatchShortSeparator(SdpCursor& in, std::string_view separator, bool& matched) {
  const bool blanks = separator.size() == 2 && IsBlank(separator[0]) && !IsBlank(separator[1]);
  if (!blanks && (separator.size() != 1 || IsBlank(separator[0]))) return false;
  matched = false;
  if (SdpCursorGetRemain(in) < separator.size()) return true;
  size_t position = in.usOffset;
  while (blanks && position < in.usOrgLen && IsBlank(in.pcText[position])) ++position;
  if (position == in.usOrgLen) return true;
  if (in.pcText[position] != separator.back()) {
    in.usErrPos = static_cast<uint16_t>(position);  // As the cursor records a mismatch.
    return true;
  }
  in.usOffset = static_cast<uint16_t>(position + 1);
  matched = true;
  return true;
}

// Tried in order. A leading blank matches any run of blanks.
using Separators = std::initializer_list<std::string_view>;
inline bool AcceptSeparator(SdpCursor& in, Separators separators) {
  if (in.AtLineEnd()) return false;
  for (const std::string_view separator : separators) {
    if (separator == " ") {
      if (in.SkipBlanks()) return true;
    } else if (bool matched = false; MatchShortSeparator(in, separator, matched)) {
      if (matched) return true;
    } else if (SdpCursorMatchStr(in, SdpCase::Exact, separator) == kSdpOk) {
      return true;
    }
  }
  return false;
}

}  // namespace sdp

// What an item that does not decode does to its list.
enum class SdpBadItem : uint8_t { FailsList, EndsList };

namespace sdp {

// The bytes of a new list's head and item array, and of `count` small records behind them, in one allocation.
template <class Item>
struct AsideLayout {
  static constexpr size_t kHead = (sizeof(SdpList<Item>) + alignof(void*) - 1) / alignof(void*) * alignof(void*);

  size_t ulHead;
  size_t ulSlots;
  size_t ulRecords;

  AsideLayout(bool withHead, uint16_t total, uint16_t count)
      : ulHead(withHead ? kHead : 0), ulSlots(size_t{total} * sizeof(void*)), ulRecords(size_t{count} * sizeof(Item)) {}
  size_t Bytes() const { return ulHead + ulSlots + ulRecords; }
};

// Appends `count` records to the list, copied into the pool: behind the new array where that fits a block of the
// initial size, else each on its own. `created` asks for a new list, made in the same allocation, in place of `list`.
template <class Item>
uint32_t StoreDecoded(SdpPool& pool, SdpList<Item>& list, const Item* decoded, uint16_t count,
                      SdpList<Item>** created = nullptr) {
  if (count == 0) return kSdpOk;
  const auto total = static_cast<uint16_t>(list.usCount + count);
  const AsideLayout<Item> layout(created != nullptr, total, count);
  const bool together = SdpPoolFitsInitialBlock(pool, layout.Bytes());
  auto* memory = static_cast<char*>(SdpPoolAlloc(pool, together ? layout.Bytes() : layout.ulHead + layout.ulSlots));
  if (memory == nullptr) return kSdpNoMemory;
  auto** items = reinterpret_cast<void**>(memory + layout.ulHead);
  auto* records = reinterpret_cast<Item*>(memory + layout.ulHead + layout.ulSlots);
  for (uint16_t i = 0; i < count; ++i) {
    Item* record = together ? &records[i] : static_cast<Item*>(SdpPoolAlloc(pool, sizeof(Item)));
    if (record == nullptr) return kSdpNoMemory;
    std::memcpy(static_cast<void*>(record), &decoded[i], sizeof(Item));
    items[list.usCount + i] = record;
  }
  if (list.usCount != 0) std::copy_n(list.ppvItems, list.usCount, items);
  SdpList<Item>& stored = created != nullptr ? *(*created = new (memory) SdpList<Item>) : list;
  stored.usCount = stored.usCapacity = total;
  stored.ppvItems = items;
  return kSdpOk;
}

}  // namespace sdp

// Appends items, read by decode(in, item), for as long as a separator follows.
template <class Item, class Decode>
uint32_t SdpDecodeList(SdpCursor& in, SdpList<Item>& list, sdp::Separators separators, Decode decode,
                       SdpBadItem badItem = SdpBadItem::FailsList) {
  sdp::ListBuilder items(list);
  while (!items.IsFull()) {
    const uint16_t start = in.usOffset;
    Item* item = nullptr;
    SIP_TRY(items.NewItem(in.Pool(), item));
    const uint32_t result = decode(in, *item);
    if (result != kSdpOk && result != kSdpNoMoreLines) {
      if (badItem == SdpBadItem::FailsList || result == kSdpNoMemory) return result;
      in.usOffset = start;
      break;
    }
    items.Add(item);
    if (result == kSdpNoMoreLines || !sdp::AcceptSeparator(in, separators)) break;
  }
  return items.Store(in.Pool());
}

// The largest record that SdpDecodeListAside takes, so that a list of the most items keeps to a few pages of stack.
constexpr size_t kSdpMostAsideRecord = 64;

namespace sdp {

constexpr bool FitsAside(size_t size, size_t alignment) {
  return size <= kSdpMostAsideRecord && alignment <= alignof(void*);
}

// A record that SdpDecodeListAside takes: small, and left unset on the stack until it is cleared.
template <class Item>
constexpr bool kDecodesAside =
    FitsAside(sizeof(Item), alignof(Item)) && std::is_trivially_default_constructible_v<Item>;

}  // namespace sdp

// The same for a list of small records that usually has several items, such as the parameters of an a=fmtp: they are
// decoded on the stack and stored with the list's new array in one allocation. Without a list, one is made in the
// same allocation, unless no item decodes.
template <class Item, class Decode>
uint32_t SdpDecodeListAside(SdpCursor& in, SdpList<Item>*& list, sdp::Separators separators, Decode decode) {
  static_assert(sdp::kDecodesAside<Item>, "only small plain records are decoded aside");
  static constexpr SdpList<Item> kNone{};
  const SdpList<Item>& held = list != nullptr ? *list : kNone;
  Item decoded[kSdpMaxListItems];  // Left unset: each is cleared as it is taken.
  uint16_t count = 0;
  while (held.usCount + count < kSdpMaxListItems) {
    Item& item = decoded[count];
    std::memset(static_cast<void*>(&item), 0, sizeof item);  // As a new record of the pool is.
    const uint32_t result = decode(in, item);
    if (result != kSdpOk && result != kSdpNoMoreLines) return result;
    ++count;
    if (result == kSdpNoMoreLines || !sdp::AcceptSeparator(in, separators)) break;
  }
  if (list != nullptr) return sdp::StoreDecoded(in.Pool(), *list, decoded, count);
  SdpList<Item> empty{};
  return sdp::StoreDecoded(in.Pool(), empty, decoded, count, &list);
}

// SdpDecodeList, with its items decoded on the stack as SdpDecodeListAside decodes them, for a list of a record such as
// the formats of an m= line.
template <class Item, class Decode>
uint32_t SdpDecodeListAside(SdpCursor& in, SdpList<Item>& list, sdp::Separators separators, Decode decode,
                            SdpBadItem badItem) {
  static_assert(sdp::kDecodesAside<Item>, "only small plain records are decoded aside");
  Item decoded[kSdpMaxListItems];  // Left unset: each is cleared as it is taken.
  uint16_t count = 0;
  while (list.usCount + count < kSdpMaxListItems) {
    const uint16_t start = in.usOffset;
    Item& item = decoded[count];
    std::memset(static_cast<void*>(&item), 0, sizeof item);  // As a new record of the pool is.
    const uint32_t result = decode(in, item);
    if (result != kSdpOk && result != kSdpNoMoreLines) {
      if (badItem == SdpBadItem::FailsList || result == kSdpNoMemory) return result;
      in.usOffset = start;
      break;
    }
    ++count;
    if (result == kSdpNoMoreLines || !sdp::AcceptSeparator(in, separators)) break;
  }
  return sdp::StoreDecoded(in.Pool(), list, decoded, count);
}

template <class Item, class Decode>
uint32_t SdpDecodeListSep(SdpCursor& in, SdpList<Item>& list, std::string_view separator, Decode decode) {
  return SdpDecodeList(in, list, {separator}, decode);
}

struct SdpListLayout {
  std::string_view separator;
  bool bBeforeFirst = false;
  bool bLineEnds = false;
  uint16_t usMinCount = 0;
  uint16_t usMaxCount = UINT16_MAX;
};

// Writes each item with encode(item, out).
template <class Item, class Encode>
uint32_t SdpEncodeList(const SdpList<Item>& list, const SdpListLayout& layout, Encode encode, SdpCursor& out) {
  if (!list.Exists()) return kSdpOk;
  if (list.usCount < layout.usMinCount || list.usCount > layout.usMaxCount) return kSdpBadArgument;
  for (uint16_t i = 0; i < list.usCount; ++i) {
    if ((i > 0 || layout.bBeforeFirst) && !layout.separator.empty()) SIP_TRY(sdp::Put(out, layout.separator));
    SIP_TRY(encode(list[i], out));
    if (layout.bLineEnds) SIP_TRY(sdp::WriteLineEnd(out));
  }
  return kSdpOk;
}

namespace sdp {

constexpr SdpListLayout kSpaced = {" "};
constexpr SdpListLayout kEachAfterSpace = {" ", true};

// Item encoders for lists of plain pieces and of tokens.
inline constexpr auto kPutItem = [](const auto& item, SdpCursor& out) { return Put(out, item); };

template <SdpTable table>
uint32_t PutName(const SdpToken& token, SdpCursor& out) {
  return Put(out, Name(table, token));
}

template <class Record>
Record DecodedBy(uint32_t (*)(SdpCursor&, Record&));
template <class Record>
std::remove_cvref_t<Record> EncodedBy(uint32_t (*)(Record, SdpCursor&));

template <auto decode>
uint32_t Decoder(SdpCursor& in, void* record) {
  return decode(in, *static_cast<decltype(DecodedBy(decode))*>(record));
}

template <auto encode>
uint32_t Encoder(const void* record, SdpCursor& out) {
  return encode(*static_cast<const decltype(EncodedBy(encode))*>(record), out);
}

// `decode` fills either the attribute or a new record, which becomes its value.
template <auto decode>
uint32_t AttrDecoder(SdpCursor& in, void* attribute) {
  using Value = decltype(DecodedBy(decode));
  SdpAttr& attr = *static_cast<SdpAttr*>(attribute);
  if constexpr (std::is_same_v<Value, SdpAttr>) {
    return decode(in, attr);
  } else {
    Value* record = nullptr;
    SIP_TRY(SdpPoolNew(in.Pool(), record));
    attr.SetRecord(record);
    return decode(in, *record);
  }
}

// `encode` takes a token id, a number or a record; an attribute that holds something else is refused.
template <auto encode>
uint32_t AttrEncoder(const void* attribute, SdpCursor& out) {
  using Value = decltype(EncodedBy(encode));
  const SdpAttr& attr = *static_cast<const SdpAttr*>(attribute);
  if constexpr (std::is_integral_v<Value>) {
    if (attr.enKind == SdpValueKind::Token) return encode(attr.usToken, out);
    return attr.enKind == SdpValueKind::Number ? encode(static_cast<Value>(attr.ulNumber), out) : kSdpWrongKind;
  } else {
    return attr.enKind == SdpValueKind::Record ? Encoder<encode>(attr.pvRecord, out) : kSdpWrongKind;
  }
}

template <class Record>
std::remove_cvref_t<Record> PutBy(char* (*)(Record, char*, const char*, const SdpCursor&));

template <auto put>
char* Putter(const void* record, char* at, const char* limit, const SdpCursor& out) {
  return put(*static_cast<const decltype(PutBy(put))*>(record), at, limit, out);
}

// The put that goes with AttrEncoder<encode>: `put` takes the attribute's record.
template <auto put>
char* AttrPutter(const void* attribute, char* at, const char* limit, const SdpCursor& out) {
  const SdpAttr& attr = *static_cast<const SdpAttr*>(attribute);
  return attr.enKind == SdpValueKind::Record && attr.pvRecord != nullptr ? Putter<put>(attr.pvRecord, at, limit, out)
                                                                         : nullptr;
}

template <auto decode, auto encode>
constexpr CodecRow AttrCodec(uint16_t id) {
  return {id, AttrDecoder<decode>, AttrEncoder<encode>};
}

template <auto decode, auto encode, auto put>
constexpr CodecRow AttrCodec(uint16_t id) {
  return {id, AttrDecoder<decode>, AttrEncoder<encode>, AttrPutter<put>};
}

// A registered word of at most kShortCopyMost bytes that the encode's index has, where the room takes its padding.
inline const TokenEntry* WordInRoom(SdpTable table, uint16_t id, const char* at, const char* limit,
                                    const SdpCursor& out) {
  return HasRoom(at, limit, kShortCopyMost) ? ShortIndexedWord(table, id, out) : nullptr;
}

// A number, or a registered word of `table` by its id, as Put writes either.
inline char* PutNumberOrWord(SdpFormatKind kind, uint32_t value, SdpTable table, char* at, const char* limit,
                             const SdpCursor& out) {
  RoomWriter piece(at);
  if (kind == SdpFormatKind::Number && HasRoom(at, limit, kMostDecimalDigits)) {
    piece.Put(value);
  } else if (const TokenEntry* word = kind == SdpFormatKind::Token
                                          ? WordInRoom(table, static_cast<uint16_t>(value), at, limit, out)
                                          : nullptr) {
    piece.Put(word);
  } else {
    return nullptr;
  }
  return piece.At();
}

inline char* PutFormat(SdpNumOrToken format, char* at, const char* limit, const SdpCursor& out) {
  return PutNumberOrWord(format.enKind, format.usValue, SdpTable::Format, at, limit, out);
}

template <auto decode, auto encode>
constexpr CodecRow Codec(uint16_t id) {
  return {id, Decoder<decode>, Encoder<encode>};
}

template <auto decode, auto encode, auto put>
constexpr CodecRow Codec(uint16_t id) {
  return {id, Decoder<decode>, Encoder<encode>, Putter<put>};
}

constexpr SdpLevel LevelOf(SdpLine line) { return line >= SdpLine::Media ? SdpLevel::Media : SdpLevel::Session; }

inline uint32_t RegisterLine(SdpLine line, SdpDecodeFn decode, SdpEncodeFn encode) {
  return SdpRegCodec(LevelOf(line), Number(line), decode, encode);
}

}  // namespace sdp
