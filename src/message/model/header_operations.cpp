/*
 * Creates, copies, frees, compares and edits header values through void pointers. An id picks a
 * description from the registry, and the walks over descriptions do the work. ValueDef gives the
 * description of the whole value, SipDsmGetHdrItemMeta that of one item and ListDef that of the
 * list to edit; the shared helpers turn a missing description into kSipBadArgument or null.
 * Nothing checks that a value has the type its id stands for, so the caller must pair them
 * correctly.
 */
#include "message/model/header_operations.h"

#include "base/log.h"
#include "message/model/element_definitions.h"
#include "message/model/message.h"
#include "platform/util/number.h"
#include "platform/util/result.h"

namespace {

constexpr uint32_t kLogFileId = 191;

using Def = SipAbnfElmDefS;

// For these headers a failure deep inside a copy is reported with its own result; for the others
// it becomes kSipBadArgument.
constexpr SipHdrSet kHdrsThatReportCause =
    SipHdrSetOf({SipHdrId::CallId, SipHdrId::Contact, SipHdrId::CSeq, SipHdrId::From, SipHdrId::To, SipHdrId::Via});

SipCopyReport ReportOf(SipHdrId id) {
  return kHdrsThatReportCause.Has(id) ? SipCopyReport::Cause : SipCopyReport::BadArgument;
}

// The range check has to come first, because the registry lookup indexes with the id as it is.
// None, Extension and kSipNoHdr all end as null here.
const Def* ValueDef(SipHdrId id) { return SipDsmIsValidHdrId(id) ? SipDsmGetHdrInfo(id).pstValue : nullptr; }

// The list within the value of a list header; null for any other id.
const Def* ListDef(SipHdrId id) {
  if (!SipDsmIsValidHdrId(id) || SipDsmGetHdrSingletonFlag(id)) return nullptr;
  const Def* value = SipDsmGetHdrInfo(id).pstValue;
  // Contact's value is a record with the list as its last field. A field described after that one
  // would be taken for the list.
  return id == SipHdrId::Contact ? &value->children.back() : value;
}

// Hands the result through unchanged, so callers can return it directly. Call-Id and CSeq get a
// line of their own before the general one. Arguments rejected by Copy and Clone return before
// this and are not logged.
uint32_t Logged(SipHdrId id, uint32_t result) {
  if (result == kSipOk) return result;
  if (id == SipHdrId::CallId) SIP_BASE_LOG(Error, kSipLogDsmError, "String copy failed for the Call-Id header");
  if (id == SipHdrId::CSeq)
    SIP_BASE_LOG(Error, kSipLogDsmError, "Method copy failed for CSeq header enReturnVal = %u", result);
  SIP_BASE_LOG(Error, kSipLogCopyHeaderFailed, "Dsm Copy Header failed for enHdrType=%u enReturnVal = %u", Number(id),
               result);
  return result;
}

// `out` is null after any failure, and what it held before is overwritten without being freed.
uint32_t Create(const Def* def, SipMemCp* memCp, void*& out) {
  out = nullptr;
  if (def == nullptr) return kSipBadArgument;
  out = memCp->fnAlloc(memCp, def->ulElmnSize);
  return out != nullptr ? kSipOk : kSipNoMemory;
}

uint32_t Copy(SipHdrId id, const Def* def, SipMemCp* memCp, const void* source, void* target) {
  if (def == nullptr || source == nullptr || target == nullptr) return kSipBadArgument;
  return Logged(id, SipDsmCopyGeneralField(memCp, source, target, *def, ReportOf(id)));
}

uint32_t Clone(SipHdrId id, const Def* def, SipMemCp* memCp, const void* source, void*& out) {
  out = nullptr;
  if (def == nullptr || source == nullptr) return kSipBadArgument;
  return Logged(id, SipDsmCloneGeneralField(memCp, source, out, *def, ReportOf(id)));
}

uint32_t FreeContent(const Def* def, SipMemCp* memCp, void* value) {
  return def != nullptr ? SipDsmFreeGeneralField(memCp, value, *def) : kSipBadArgument;
}

uint32_t Free(const Def* def, SipMemCp* memCp, void*& value) {
  if (def == nullptr || value == nullptr) return kSipBadArgument;
  // The result is dropped on purpose of the flow: an empty list answers kSipBadArgument, yet the
  // record itself must still be released.
  SipDsmFreeGeneralField(memCp, value, *def);
  SipMmDelete(memCp, value);
  return kSipOk;
}

// Stores the pointer itself. `value` must be the record that the list's offset refers to, which
// for Contact is the whole value and not the list.
uint32_t AddItem(const Def& list, SipMemCp* memCp, void* item, void* value, SipListEnd end) {
  return SipListAdd(memCp, SipDsmListCount(value, list), SipDsmListArray(value, list), item, end);
}

uint32_t AddItemCopy(SipHdrId id, SipMemCp* memCp, const void* item, void* value, SipListEnd end) {
  const Def* list = ListDef(id);
  if (list == nullptr || item == nullptr || value == nullptr) return kSipBadArgument;
  void* copy = nullptr;
  // Any failure to clone becomes kSipFailure, while a failure to add keeps its own code.
  if (SipDsmCloneHdrItem(id, memCp, item, copy) != kSipOk) return kSipFailure;
  const uint32_t result = AddItem(*list, memCp, copy, value, end);
  // The list did not take the copy, so nothing else would free it and its content.
  if (result != kSipOk) SipDsmFreeHdrItem(id, memCp, copy);
  return result;
}

void* AddNewItem(SipHdrId id, SipMemCp* memCp, void* value, SipListEnd end) {
  const Def* list = ListDef(id);
  void* item = nullptr;
  // The order matters: `list` is tested before pstTarget is read from it.
  if (list == nullptr || value == nullptr || Create(list->pstTarget, memCp, item) != kSipOk) return nullptr;
  if (AddItem(*list, memCp, item, value, end) != kSipOk) SipMmDelete(memCp, item);
  return item;
}

void* RemoveItem(SipHdrId id, void* value, SipListEnd end) {
  const auto items = SipDsmGetHdrItems(id, value);
  if (items.empty()) return nullptr;
  // A non-empty result proves that ListDef(id) is not null, so it can be dereferenced. Of three
  // items, Top removes index 0 and Bottom index 2. No SipMemCp comes in, so the removed item is
  // left for the caller to free.
  return SipListRemove(SipDsmListCount(value, *ListDef(id)), items.data(),
                       end == SipListEnd::Top ? 0 : items.size() - 1);
}

}  // namespace

const SipAbnfElmDefS* SipDsmGetHdrItemMeta(SipHdrId id) {
  if (const Def* list = ListDef(id)) return list->pstTarget;
  const Def* value = ValueDef(id);
  if (value == nullptr) return nullptr;
  // Reached for a Single header whose value is still a list. Its items can be created, copied and
  // freed, but ListDef is null for it, so the functions that read or edit a list find nothing.
  if (value->ulElmnType == SipElementType::SequenceOf) return value->pstTarget;
  // A lone record counts as its own item; a value of another type, such as a plain string or
  // number, has none.
  return value->ulElmnType == SipElementType::Sequence ? value : nullptr;
}

uint32_t SipDsmCreateHdr(SipHdrId id, SipMemCp* memCp, void*& out) { return Create(ValueDef(id), memCp, out); }

uint32_t SipDsmCreateHdrItem(SipHdrId id, SipMemCp* memCp, void*& out) {
  return Create(SipDsmGetHdrItemMeta(id), memCp, out);
}

uint32_t SipDsmCreateViaItem(SipMemCp* memCp, SipVia*& out) {
  // The version text is only borrowed, so this constant serves as a source to clone and is not
  // handed out itself. The sent-by host has a type but no address yet; the caller has to fill it
  // in.
  constexpr SipVia kBlank = {.iProtocolType = SipProtocolType::Sip,
                             .strProtocolVersion = SipSmBorrow(kSipVersion),
                             .transport = {SipTransportType::Udp},
                             .stSentBy = {{SipHostType::Ipv4}, kSipNoPort},
                             .iTtl = kSipNullU32,
                             .iRport = kSipRportAbsent};
  // Lack of memory is not told apart from other failures.
  return dsm::Clone(memCp, kBlank, out) == kSipOk ? kSipOk : kSipFailure;
}

uint32_t SipDsmCopyHdr(SipHdrId id, SipMemCp* memCp, const void* source, void* target) {
  return Copy(id, ValueDef(id), memCp, source, target);
}

uint32_t SipDsmCloneHdr(SipHdrId id, SipMemCp* memCp, const void* source, void*& out) {
  return Clone(id, ValueDef(id), memCp, source, out);
}

// Leaves the record itself allocated, which suits one embedded in another or on the stack;
// SipDsmFreeHdr releases the record too.
uint32_t SipDsmFreeHdrContent(SipHdrId id, SipMemCp* memCp, void* value) {
  return FreeContent(ValueDef(id), memCp, value);
}

uint32_t SipDsmFreeHdr(SipHdrId id, SipMemCp* memCp, void*& value) { return Free(ValueDef(id), memCp, value); }

uint32_t SipDsmCopyHdrItem(SipHdrId id, SipMemCp* memCp, const void* source, void* target) {
  return Copy(id, SipDsmGetHdrItemMeta(id), memCp, source, target);
}

uint32_t SipDsmCloneHdrItem(SipHdrId id, SipMemCp* memCp, const void* source, void*& out) {
  return Clone(id, SipDsmGetHdrItemMeta(id), memCp, source, out);
}

uint32_t SipDsmFreeHdrItemContent(SipHdrId id, SipMemCp* memCp, void* item) {
  return FreeContent(SipDsmGetHdrItemMeta(id), memCp, item);
}

uint32_t SipDsmFreeHdrItem(SipHdrId id, SipMemCp* memCp, void*& item) {
  return Free(SipDsmGetHdrItemMeta(id), memCp, item);
}

uint32_t SipDsmCompareHdr(SipHdrId id, const void* a, const void* b) {
  const Def* def = ValueDef(id);
  // kSipBadArgument here means that the id has no description, not that the values differ.
  return def != nullptr ? SipDsmCompareGeneralField(a, b, *def) : kSipBadArgument;
}

// This and the typed functions below need no id, as the parameter type selects the description.
// They also bypass Logged and ReportOf.
uint32_t SipDsmCopyVia(SipMemCp* memCp, const SipVia& source, SipVia& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyViaList(SipMemCp* memCp, const SipViaList& source, SipViaList& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyFrom(SipMemCp* memCp, const SipNameAddr& source, SipNameAddr& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyContact(SipMemCp* memCp, const SipContact& source, SipContact& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyContactList(SipMemCp* memCp, const SipContactList& source, SipContactList& target) {
  return dsm::Copy(memCp, source, target);
}

void SipDsmFreeViaContent(SipMemCp* memCp, SipVia& via) { dsm::FreeContent(memCp, via); }
void SipDsmFreeViaListContent(SipMemCp* memCp, SipViaList& list) { dsm::FreeContent(memCp, list); }
void SipDsmFreeNameAddrContent(SipMemCp* memCp, SipNameAddr& nameAddr) { dsm::FreeContent(memCp, nameAddr); }
void SipDsmFreeContactItemContent(SipMemCp* memCp, SipContact& contact) { dsm::FreeContent(memCp, contact); }
void SipDsmFreeContactListContent(SipMemCp* memCp, SipContactList& list) { dsm::FreeContent(memCp, list); }

std::span<void*> SipDsmGetHdrItems(SipHdrId id, const void* value) {
  const Def* list = ListDef(id);
  if (list == nullptr || value == nullptr) return {};
  // The list accessors take a mutable record. Nothing is written here, but the span refers to the
  // value's own array, so it must not be used after the list has changed.
  void* record = const_cast<void*>(value);
  return SipItems(SipDsmListCount(record, *list), SipDsmListArray(record, *list));
}

uint32_t SipDsmGetHdrItemCount(SipHdrId id, const void* value) {
  return static_cast<uint32_t>(SipDsmGetHdrItems(id, value).size());
}

void* SipDsmGetHdrItemFromHdr(SipHdrId id, uint32_t index, const void* value) {
  const auto items = SipDsmGetHdrItems(id, value);
  // An empty list, a null value and an id without a list all give zero items, so this one check
  // covers them.
  return index < items.size() ? items[index] : nullptr;
}

void* SipDsmGetTopHdrItemFromHdr(SipHdrId id, const void* value) { return SipDsmGetHdrItemFromHdr(id, 0, value); }

void* SipDsmGetLastHdrItemFromHdr(SipHdrId id, const void* value) {
  const auto items = SipDsmGetHdrItems(id, value);
  return items.empty() ? nullptr : items.back();
}

void* SipDsmRmvFirstHdrItemFromHdr(SipHdrId id, void* value) { return RemoveItem(id, value, SipListEnd::Top); }
void* SipDsmRmvLastHdrItemFromHdr(SipHdrId id, void* value) { return RemoveItem(id, value, SipListEnd::Bottom); }

// Adds a deep copy, so `item` stays the caller's.
uint32_t SipDsmAppendHdrItemToHdr(SipHdrId id, SipMemCp* memCp, const void* item, void* value) {
  return AddItemCopy(id, memCp, item, value, SipListEnd::Bottom);
}

uint32_t SipDsmInsertTopHdrItemToHdr(SipHdrId id, SipMemCp* memCp, const void* item, void* value) {
  return AddItemCopy(id, memCp, item, value, SipListEnd::Top);
}

// Adds `item` itself without a copy. After kSipOk the list holds it and the caller must not free
// it; after a failure nothing here has freed it.
uint32_t SipDsmAddHdrItemToHdr(SipHdrId id, SipMemCp* memCp, void* item, void* value) {
  const Def* list = ListDef(id);
  if (list == nullptr || item == nullptr || value == nullptr) return kSipBadArgument;
  return AddItem(*list, memCp, item, value, SipListEnd::Bottom);
}

// The item is already in the list when it is returned, so the caller fills it in place and must
// not free it separately.
void* SipDsmCreateTopHdrItemInHdr(SipHdrId id, SipMemCp* memCp, void* value) {
  return AddNewItem(id, memCp, value, SipListEnd::Top);
}

void* SipDsmCreateLastHdrItemInHdr(SipHdrId id, SipMemCp* memCp, void* value) {
  return AddNewItem(id, memCp, value, SipListEnd::Bottom);
}
