// What the attribute accessors of the session and of a media description have in common: each is a front that picks
// its list of a= lines and calls one of these routines.
#pragma once

#include "sdp/core/model.h"

namespace sdp {

// The a= lines to read; null for a bad media index.
inline const SdpAttrList* Attrs(const SdpPdu& pdu) { return &pdu.stAttrs; }
inline const SdpAttrList* Attrs(const SdpPdu& pdu, uint16_t media) {
  return media < pdu.stMedia.usCount ? &pdu.stMedia[media].stAttrs : nullptr;
}

// The a= lines to change.
struct Scope {
  explicit Scope(SdpPdu& owner) : pdu(owner), pstAttrs(&owner.stAttrs) {}
  Scope(SdpPdu& owner, uint16_t media)
      : pdu(owner), pstAttrs(media < owner.stMedia.usCount ? &owner.stMedia[media].stAttrs : nullptr) {}
  SdpPool& Pool() const { return *pdu.pstOwner; }

  SdpPdu& pdu;
  SdpAttrList* pstAttrs;
};

// The address of a text, token or number value, the record itself, or null for no value.
const void* ValueOf(const SdpAttr& attr);

uint32_t CountAttrs(const SdpAttrList* attrs, uint16_t& count);
uint32_t CountAttrsById(const SdpAttrList* attrs, uint16_t id, uint16_t& count);
uint32_t GetAttr(const SdpAttrList* attrs, uint16_t index, const SdpAttr*& attr);
uint32_t GetAttrEx(const SdpAttrList* attrs, uint16_t index, const SdpAttr*& attr, SdpValueKind* kind,
                   const void** value);
uint32_t GetAttrById(const SdpAttrList* attrs, uint16_t nth, uint16_t id, const void*& value);
uint32_t GetAttrTyped(const SdpAttrList* attrs, uint16_t index, uint16_t id, SdpValueKind kind, const void*& value,
                      uint32_t wrongKind = kSdpWrongKind);
uint32_t GetAttrStr(const SdpAttrList* attrs, uint16_t index, uint16_t id, std::string_view& text,
                    uint32_t wrongKind = kSdpWrongKind);
uint32_t GetAttrText(const SdpAttrList* attrs, uint16_t index, uint16_t id, std::string_view& text);
uint32_t GetAttrToken(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint16_t& token);
uint32_t GetAttrNum(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint32_t& number, uint32_t wrongKind);

// kSdpWrongKind for another attribute, `noRecord` for the right one without a record.
template <class Record>
uint32_t GetAttrRecord(const SdpAttrList* attrs, uint16_t index, uint16_t id, Record*& record,
                       uint32_t noRecord = kSdpNotParsed) {
  const SdpAttr* attr = nullptr;
  SIP_TRY(GetAttr(attrs, index, attr));
  if (attr->stName.usId != id) return kSdpWrongKind;
  record = attr->RecordOf<Record>(id);
  return record != nullptr ? kSdpOk : noRecord;
}

// For an attribute whose record is an array of lists.
uint32_t GetAttrListCount(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint16_t nthList, uint16_t& count);

// For an attribute whose record is a list.
template <class Item>
uint32_t GetAttrListItem(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint16_t itemIndex, const Item*& item,
                         uint32_t noRecord = kSdpNotParsed) {
  const SdpList<Item>* list = nullptr;
  SIP_TRY(GetAttrRecord(attrs, index, id, list, noRecord));
  return SdpListGetItem(*list, itemIndex, item);
}

uint32_t DeleteAttr(Scope scope, uint16_t index);

// Reuses the attribute at the position if it has this id, else appends one without a value.
uint32_t GetOrAddAttr(Scope scope, uint16_t id, SdpAttr*& attr, uint16_t* position);

// Replaces whatever stands at the position.
uint32_t ReplaceAttr(Scope scope, uint16_t id, void* record, uint16_t* position);

uint32_t SetAttr(Scope scope, uint16_t id, std::string_view text, uint16_t* position);
uint32_t SetAttrStr(Scope scope, uint16_t id, std::string_view text, uint16_t* position);
uint32_t SetAttrToken(Scope scope, uint16_t id, uint16_t token, uint16_t* position);
uint32_t SetAttrNum(Scope scope, uint16_t id, uint32_t min, uint32_t max, uint32_t number, uint16_t* position);

template <class Record>
uint32_t SetAttrValue(Scope scope, uint16_t id, const Record& value, uint16_t* position) {
  if constexpr (std::is_same_v<Record, SdpStr>) {
    if (id == kSdpUnknownToken) return SetAttrStr(scope, id, value, position);
  }
  Record* record = nullptr;
  SdpAttr* attr = nullptr;
  SIP_TRY(CloneRecord(scope.Pool(), value, record));
  SIP_TRY(GetOrAddAttr(scope, id, attr, position));
  attr->SetRecord(record);
  return kSdpOk;
}

template <class Record>
uint32_t GetOrAddAttrRecord(Scope scope, uint16_t id, Record*& record, uint16_t* position) {
  if (id == kSdpUnknownToken) return kSdpBadArgument;
  SdpAttr* attr = nullptr;
  SIP_TRY(GetOrAddAttr(scope, id, attr, position));
  record = attr->RecordOf<Record>(id);
  if (record == nullptr) SIP_TRY(SdpPoolNew(scope.Pool(), record));
  attr->SetRecord(record);
  return kSdpOk;
}

template <class Item>
uint32_t AddAttrListItem(Scope scope, uint16_t id, const Item& item, uint16_t* position, uint16_t* itemPosition) {
  SdpList<Item>* list = nullptr;
  SIP_TRY(GetOrAddAttrRecord(scope, id, list, position));
  return SdpListSetCopy(scope.Pool(), *list, item, itemPosition);
}

// For an attribute whose record is a text that must not be empty.
uint32_t GetAttrIdentifier(const SdpAttrList* attrs, uint16_t index, uint16_t id, std::string_view& text);
uint32_t SetAttrIdentifier(Scope scope, uint16_t id, std::string_view text, uint16_t* position);

}  // namespace sdp
