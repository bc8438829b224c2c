#include "message/model/element_walk.h"

#include <cstring>

#include "base/buffer_room.h"
#include "base/log.h"
#include "message/model/element_definitions.h"
#include "message/model/equality.h"
#include "platform/util/number.h"
#include "platform/util/result.h"

namespace {

constexpr uint32_t kLogFileId = 196;

using Def = SipAbnfElmDefS;
using enum SipElementType;

// Below, `source`, `target` and `value` are the address of the element itself, not of its parent.

void* Advance(void* base, uint32_t offset) { return static_cast<char*>(base) + offset; }
const void* Advance(const void* base, uint32_t offset) { return static_cast<const char*>(base) + offset; }

// Selectors are enumerations of many types.
int32_t SelectorOf(const void* value) {
  int32_t selector;
  std::memcpy(&selector, value, sizeof selector);
  return selector;
}

void SetSelector(void* value, int32_t selector) { std::memcpy(value, &selector, sizeof selector); }

void*& PointerOf(void* value, const Def& def) { return *static_cast<void**>(Advance(value, def.ulPointerOffset)); }
void* PointerOf(const void* value, const Def& def) { return PointerOf(const_cast<void*>(value), def); }

std::span<void*> ItemsOf(const void* value, const Def& def) {
  return SipItems(SelectorOf(value), static_cast<void**>(PointerOf(value, def)));
}

// What a pointer element points to; null too for a list that is as good as absent.
const void* TargetOf(const void* value, const Def& def) {
  const void* target = PointerOf(value, def);
  return target != nullptr && def.pstTarget->bEmptyIsAbsent && SelectorOf(target) <= 0 ? nullptr : target;
}

const Def* AlternativeOf(const void* value, const Def& choice) {
  const int32_t selector = SelectorOf(value);
  return selector >= 1 && std::cmp_less_equal(selector, choice.children.size()) ? &choice.children[selector - 1]
                                                                                : nullptr;
}

const Def* UriValueDef(SipUriScheme scheme) {
  if (SipIsSipLikeScheme(scheme)) return &dsm::kDefOf<SipUri>;
  switch (scheme) {
    case SipUriScheme::Tel: return &dsm::kDefOf<SipTelUri>;
    case SipUriScheme::UrnService: return &dsm::kDefOf<SipUrnService>;
    case SipUriScheme::Other: return &dsm::kDefOf<SipString>;
    default: return nullptr;
  }
}

bool IsPlain(const Def& def) {
  return def.ulElmnType == Scalar || def.ulElmnType == Ipv4Address || def.ulElmnType == Ipv6Address;
}

// Whether a copy of `value` into zeroed memory would succeed and write nothing.
bool HoldsNothing(const void* value, const Def& def) {
  switch (def.ulElmnType) {
    case Pointer: return PointerOf(value, def) == nullptr;
    case ConditionalPointer: return SelectorOf(value) == 0 && def.iCondition != 0;
    case SequenceOf: return SelectorOf(value) <= 0;
    case String: return static_cast<const SipString*>(value)->Empty();
    default: return false;
  }
}

// Copies into zeroed memory. Each new block is attached before it is filled, so that one free of the whole target
// undoes a copy that failed at any depth.
class Copier {
 public:
  Copier(SipMemCp* memCp, SipCopyReport report)
      : memCp_(memCp), room_(SipMmRoomOf(memCp)), keepCause_(report == SipCopyReport::Cause) {}

  // A record for a copy of the whole element. A buffer memory hands out zeroed bytes; other control points need not.
  void* NewRecord(const Def& def) const {
    void* record = Allocate(def);
    if (record != nullptr && memCp_->fnAlloc != SipMmBufMemAlloc) std::memset(record, 0, def.ulElmnSize);
    return record;
  }

  uint32_t Copy(const void* source, void* target, const Def& def) const {
    switch (def.ulElmnType) {
      case Choice: return SipDsmCopyChoice(source, target, def);
      case Sequence: return SipDsmCopySeq(source, target, def);
      case SequenceOf: return SipDsmCopySeqOf(source, target, def);
      case Pointer: return SipDsmCopyPointer(source, target, def);
      case ConditionalPointer: return SipDsmCopyConditionalPointer(source, target, def);
      case String: return CopyString(*static_cast<const SipString*>(source), *static_cast<SipString*>(target));
      case Uri: return CopyUri(*static_cast<const SipAddrSpec*>(source), *static_cast<SipAddrSpec*>(target));
      case Scalar:
      case Ipv4Address:
      case Ipv6Address: std::memcpy(target, source, def.ulElmnSize); return kSipOk;
    }
    SIP_BASE_LOG(Error, kSipLogBadArgument, "Invalid abnf type ulEnumType = %u", Number(def.ulElmnType));
    return kSipBadArgument;
  }

 private:
  uint32_t Nested(uint32_t result) const { return result == kSipOk || keepCause_ ? result : kSipBadArgument; }
  // From the room of a buffer memory where there is one, as a copy makes many small allocations in a row.
  void* Allocate(uint32_t size) const {
    return size != 0 && room_.Fits(size) ? room_.Take(size) : memCp_->fnAlloc(memCp_, size);
  }
  void* Allocate(const Def& def) const { return Allocate(def.ulElmnSize); }

  uint32_t CopyChild(const void* source, void* target, const Def& child) const {
    return Nested(Copy(Advance(source, child.ulOffset), Advance(target, child.ulOffset), child));
  }

  // Most fields of a record are plain bytes, texts or empty, and a walk into each would cost more than the field:
  // those are copied in place, and an empty field stays as the zeroed target has it, as its own copy would leave it.
  uint32_t CopyField(const void* source, void* target, const Def& field) const {
    const void* value = Advance(source, field.ulOffset);
    void* copy = Advance(target, field.ulOffset);
    if (IsPlain(field)) {
      std::memcpy(copy, value, field.ulElmnSize);
      return kSipOk;
    }
    if (HoldsNothing(value, field)) return kSipOk;
    if (field.ulElmnType == String) {
      return Nested(CopyString(*static_cast<const SipString*>(value), *static_cast<SipString*>(copy)));
    }
    return CopyChild(source, target, field);
  }

  uint32_t SipDsmCopyChoice(const void* source, void* target, const Def& def) const {
    const Def* alternative = AlternativeOf(source, def);
    if (alternative == nullptr) {
      SIP_BASE_LOG(Error, kSipLogBadArgument,
                   "pSipAbnfElmDefChoiceS->range.minVal = %d, iValue = %d, pSipAbnfElmDefChoiceS->range.maxVal = %d, "
                   "pSipAbnfElmDefChoiceS->elmnDef = %p",
                   0, SelectorOf(source), static_cast<int>(def.children.size() + 1),
                   static_cast<const void*>(def.children.data()));
      return Nested(kSipFailure);
    }
    SetSelector(target, SelectorOf(source));
    return CopyChild(source, target, *alternative);
  }

  uint32_t SipDsmCopySeq(const void* source, void* target, const Def& def) const {
    for (const Def& field : def.children) SIP_TRY(CopyField(source, target, field));
    return kSipOk;
  }

  uint32_t SipDsmCopySeqOf(const void* source, void* target, const Def& def) const {
    const auto items = ItemsOf(source, def);
    if (items.empty()) return kSipOk;
    void** copies = SipMmNew<void*>(memCp_, static_cast<uint32_t>(items.size()));
    if (copies == nullptr) {
      SIP_BASE_LOG(Error, kSipLogNoMemory, "Malloc failed pSipAbnfElmDefS->ulElmnType = %u", Number(def.ulElmnType));
      return kSipNoMemory;
    }
    PointerOf(target, def) = copies;
    for (int32_t i = 0; std::cmp_less(i, items.size()); ++i) {
      copies[i] = Allocate(*def.pstTarget);
      if (copies[i] == nullptr) {
        SIP_BASE_LOG(Error, kSipLogNoMemory, "Malloc failed iCount = %d pSipAbnfElmDefS->ulElmnType = %u", i,
                     Number(def.ulElmnType));
        return kSipNoMemory;
      }
      SetSelector(target, i + 1);
      const uint32_t result = items[i] != nullptr ? Copy(items[i], copies[i], *def.pstTarget) : kSipDsmNullSource;
      if (result != kSipOk) {
        SIP_BASE_LOG(Error, kSipLogDsmError,
                     "SipDsmCopyGeneralField iCount = %d, pSipAbnfElmDefS->ulElmnType = %u, enReturnVal = %u", i,
                     Number(def.ulElmnType), result);
        return result;
      }
    }
    return kSipOk;
  }

  uint32_t SipDsmCopyPointer(const void* source, void* target, const Def& def) const {
    const void* original = TargetOf(source, def);
    if (original == nullptr) return kSipOk;
    void* copy = PointerOf(target, def) = Allocate(*def.pstTarget);
    if (copy == nullptr) {
      SIP_BASE_LOG(Error, kSipLogNoMemory, "malloc failed for pAbnfElmDef->ulElmnType = %u", Number(def.ulElmnType));
      return kSipNoMemory;
    }
    return Nested(Copy(original, copy, *def.pstTarget));
  }

  uint32_t SipDsmCopyConditionalPointer(const void* source, void* target, const Def& def) const {
    SetSelector(target, SelectorOf(source));
    if (SelectorOf(source) != def.iCondition || PointerOf(source, def) == nullptr) return kSipOk;
    void* copy = PointerOf(target, def) = Allocate(*def.pstTarget);
    if (copy == nullptr) {
      SIP_BASE_LOG(Error, kSipLogNoMemory, "Malloc failed for abnfType = %u", Number(def.ulElmnType));
      return kSipNoMemory;
    }
    return Nested(Copy(PointerOf(source, def), copy, *def.pstTarget));
  }

  uint32_t CopyString(const SipString& source, SipString& target) const {
    target = {};
    if (source.Empty()) return kSipOk;
    auto* const data = static_cast<char*>(Allocate(source.iLength));
    if (data == nullptr) {
      SIP_BASE_LOG(Error, kSipLogNoMemory, "SipSmCopyString failed for ulEnumType = %u", Number(String));
      return keepCause_ ? kSipFailure : kSipNoMemory;
    }
    std::memcpy(data, source.pcData, source.iLength);
    target = {source.iLength, data};
    return kSipOk;
  }

  uint32_t CopyUri(const SipAddrSpec& source, SipAddrSpec& target) const {
    const Def* valueDef = UriValueDef(source.iURISchemeType);
    if (valueDef == nullptr || source.pValue == nullptr) return kSipBadArgument;
    target.iURISchemeType = source.iURISchemeType;
    target.pValue = Allocate(*valueDef);
    if (target.pValue == nullptr) return kSipNoMemory;
    SIP_TRY(Copier(memCp_, SipCopyReport::Cause).Copy(source.pValue, target.pValue, *valueDef));
    if (source.iURISchemeType != SipUriScheme::Other) return kSipOk;
    return SipSmCloneString(memCp_, SipSmView(source.pstrScheme), target.pstrScheme);
  }

  SipMemCp* memCp_;
  SipMmRoom& room_;
  bool keepCause_;
};

class Freer {
 public:
  explicit Freer(SipMemCp* memCp) : memCp_(memCp) {}

  bool refused() const { return refused_; }

  void Free(void* value, const Def& def) {
    switch (def.ulElmnType) {
      case Choice: return FreeChoice(value, def);
      case Sequence: return FreeSeq(value, def);
      case SequenceOf: return FreeSeqOf(value, def);
      case Pointer: return FreeBlock(PointerOf(value, def), *def.pstTarget);
      case ConditionalPointer: return FreeConditionalPointer(value, def);
      case String: return SipSmFreeStringData(memCp_, *static_cast<SipString*>(value));
      case Uri: return FreeUri(*static_cast<SipAddrSpec*>(value));
      case Scalar:
      case Ipv4Address:
      case Ipv6Address: std::memset(value, 0, def.ulElmnSize); return;
    }
    refused_ = true;
  }

 private:
  void FreeBlock(void*& block, const Def& def) {
    if (block != nullptr) Free(block, def);
    SipMmDelete(memCp_, block);
  }

  void FreeChoice(void* value, const Def& def) {
    if (const Def* alternative = AlternativeOf(value, def)) {
      Free(Advance(value, alternative->ulOffset), *alternative);
      SetSelector(value, 0);
    } else if (SelectorOf(value) != 0) {
      refused_ = true;
    }
  }

  void FreeSeq(void* value, const Def& def) {
    for (const Def& field : def.children) Free(Advance(value, field.ulOffset), field);
  }

  // The slots beyond the count are not the list's: they may hold an item that was handed to a caller.
  void FreeSeqOf(void* value, const Def& def) {
    const auto items = ItemsOf(value, def);
    for (auto item = items.rbegin(); item != items.rend(); ++item) FreeBlock(*item, *def.pstTarget);
    SipMmDelete(memCp_, PointerOf(value, def));
    SetSelector(value, 0);
  }

  void FreeConditionalPointer(void* value, const Def& def) {
    if (SelectorOf(value) == def.iCondition) FreeBlock(PointerOf(value, def), *def.pstTarget);
    SetSelector(value, 0);
  }

  void FreeUri(SipAddrSpec& uri) {
    if (const Def* valueDef = UriValueDef(uri.iURISchemeType)) FreeBlock(uri.pValue, *valueDef);
    if (uri.iURISchemeType == SipUriScheme::Other) SipSmFreeString(memCp_, uri.pstrScheme);
    uri = {};
  }

  SipMemCp* memCp_;
  bool refused_ = false;
};

uint32_t Compare(const void* a, const void* b, const Def& def);

uint32_t CompareChild(const void* a, const void* b, const Def& child) {
  return Compare(Advance(a, child.ulOffset), Advance(b, child.ulOffset), child);
}

uint32_t CompareOptional(const void* a, const void* b, const Def& def) {
  if (a == nullptr || b == nullptr) return a == b ? kSipOk : kSipFailure;
  return Compare(a, b, def);
}

uint32_t CompareChoice(const void* a, const void* b, const Def& def) {
  const Def* alternative = AlternativeOf(a, def);
  if (alternative == nullptr || SelectorOf(a) != SelectorOf(b)) return kSipDsmChoiceDiffers;
  return CompareChild(a, b, *alternative);
}

uint32_t CompareSeq(const void* a, const void* b, const Def& def) {
  for (const Def& field : def.children) SIP_TRY(CompareChild(a, b, field));
  return kSipOk;
}

uint32_t CompareSeqOf(const void* a, const void* b, const Def& def) {
  const auto itemsA = ItemsOf(a, def);
  const auto itemsB = ItemsOf(b, def);
  if (itemsA.size() != itemsB.size()) return kSipDsmCountDiffers;
  for (size_t i = 0; i < itemsA.size(); ++i) SIP_TRY(CompareOptional(itemsA[i], itemsB[i], *def.pstTarget));
  return kSipOk;
}

uint32_t CompareConditionalPointer(const void* a, const void* b, const Def& def) {
  if (SelectorOf(a) != SelectorOf(b)) return kSipFailure;
  if (SelectorOf(a) != def.iCondition) return kSipOk;
  return CompareOptional(PointerOf(a, def), PointerOf(b, def), *def.pstTarget);
}

uint32_t Compare(const void* a, const void* b, const Def& def) {
  const auto verdict = [](bool equal, uint32_t difference) { return equal ? kSipOk : difference; };
  const auto sameBytes = [&] { return std::memcmp(a, b, def.ulElmnSize) == 0; };
  switch (def.ulElmnType) {
    case Choice: return CompareChoice(a, b, def);
    case Sequence: return CompareSeq(a, b, def);
    case SequenceOf: return CompareSeqOf(a, b, def);
    case Pointer: return CompareOptional(TargetOf(a, def), TargetOf(b, def), *def.pstTarget);
    case ConditionalPointer: return CompareConditionalPointer(a, b, def);
    case Scalar: return verdict(sameBytes(), kSipFailure);
    case Ipv4Address: return verdict(sameBytes(), kSipDsmIpv4Differs);
    case Ipv6Address: return verdict(sameBytes(), kSipDsmIpv6Differs);
    case String:
      return verdict(SipSmIsStrEqual(static_cast<const SipString*>(a), static_cast<const SipString*>(b)),
                     kSipDsmStringDiffers);
    case Uri:
      return verdict(SipDsmIsUriEqual(kSipUriSkipNothing, *static_cast<const SipAddrSpec*>(a),
                                      *static_cast<const SipAddrSpec*>(b)),
                     kSipDsmUriDiffers);
  }
  return kSipDsmBadElementType;
}

// `target` is zeroed.
uint32_t CopyOrUndo(const Copier& copier, SipMemCp* memCp, const void* source, void* target, const Def& def) {
  if (source == nullptr) return kSipDsmNullSource;
  const uint32_t result = copier.Copy(source, target, def);
  if (result != kSipOk) Freer(memCp).Free(target, def);
  return result;
}

}  // namespace

uint32_t SipDsmCopyGeneralField(SipMemCp* memCp, const void* source, void* target, const SipAbnfElmDefS& def,
                                SipCopyReport report) {
  if (source == nullptr) return kSipDsmNullSource;
  if (target == nullptr) return kSipBadArgument;
  std::memset(target, 0, def.ulElmnSize);
  return CopyOrUndo(Copier(memCp, report), memCp, source, target, def);
}

uint32_t SipDsmCloneGeneralField(SipMemCp* memCp, const void* source, void*& out, const SipAbnfElmDefS& def,
                                 SipCopyReport report) {
  const Copier copier(memCp, report);
  out = copier.NewRecord(def);
  if (out == nullptr) return kSipNoMemory;
  const uint32_t result = CopyOrUndo(copier, memCp, source, out, def);
  if (result != kSipOk) SipMmDelete(memCp, out);
  return result;
}

uint32_t SipDsmFreeGeneralField(SipMemCp* memCp, void* value, const SipAbnfElmDefS& def) {
  if (value == nullptr) return kSipBadArgument;
  const bool empty = (def.ulElmnType == SequenceOf || def.ulElmnType == Choice) && SelectorOf(value) <= 0;
  Freer freer(memCp);
  freer.Free(value, def);
  return empty || freer.refused() ? kSipBadArgument : kSipOk;
}

uint32_t SipDsmCompareGeneralField(const void* a, const void* b, const SipAbnfElmDefS& def) {
  return a != nullptr && b != nullptr ? Compare(a, b, def) : kSipFailure;
}

int32_t& SipDsmListCount(void* parent, const SipAbnfElmDefS& list) {
  return *static_cast<int32_t*>(Advance(parent, list.ulOffset));
}

void**& SipDsmListArray(void* parent, const SipAbnfElmDefS& list) {
  return *static_cast<void***>(Advance(parent, list.ulOffset + list.ulPointerOffset));
}
