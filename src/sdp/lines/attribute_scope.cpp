/*
 * Reads and changes one list of a= lines, that of the session or of one media description, without
 * knowing which. Typed reads go through GetAttr, then check the name and the kind of value, and
 * set their output only when both fit. The value setters find or append their line with
 * GetOrAddAttr and then store the value, with texts copied into the pool of the set. A null list
 * stands for a bad media index: DeleteAttr answers it with kSdpNoSuchItem, GetOrAddAttr and
 * ReplaceAttr with kSdpNotFound.
 */
#include "sdp/lines/attribute_scope.h"

#include "sdp/core/pdu.h"

namespace sdp {
namespace {

// IsParsed comes first, as a line held as text has no name to compare. Names that are not
// registered share the id kSdpUnknownToken, so that id does not single out one of them.
bool IsNamed(const SdpElement<SdpAttr>& line, uint16_t id) { return line.IsParsed() && line.stValue.stName.usId == id; }

// `Value` must be the type whose address ValueOf gives for `kind`, since the void pointer is cast
// back: SdpStr for Text, uint16_t for Token, uint32_t for Number. `Output` may differ, as
// std::string_view does for a text.
template <class Value, class Output>
uint32_t GetValue(const SdpAttrList* attrs, uint16_t index, uint16_t id, SdpValueKind kind, uint32_t wrongKind,
                  Output& output) {
  const void* value = nullptr;
  SIP_TRY(GetAttrTyped(attrs, index, id, kind, value, wrongKind));
  output = *static_cast<const Value*>(value);
  return kSdpOk;
}

// The copy comes before any change to the attribute, so a failed copy leaves its old value. An
// empty text ends as kind None, which is written as the bare name without a ":".
uint32_t SetText(Scope scope, SdpAttr& attr, std::string_view text) {
  SdpStr copy = SdpStr::Of(text);
  SIP_TRY(copy.OwnTexts(scope.Pool()));
  attr.SetText(copy);
  if (text.empty()) attr.enKind = SdpValueKind::None;
  return kSdpOk;
}

uint32_t AddAttr(Scope scope, uint16_t id, SdpAttr*& attr, uint16_t* position) {
  SIP_TRY(SdpListAddParsed(scope.Pool(), *scope.pstAttrs, attr, position));
  attr->stName = SdpToken::Of(id);
  attr->enKind = SdpValueKind::None;
  return kSdpOk;
}

}  // namespace

// Null comes back both for an attribute without a value and for a record pointer that is null.
const void* ValueOf(const SdpAttr& attr) {
  switch (attr.enKind) {
    case SdpValueKind::Text: return &attr.stText;
    case SdpValueKind::Token: return &attr.usToken;
    case SdpValueKind::Number: return &attr.ulNumber;
    case SdpValueKind::Record: return attr.pvRecord;
    default: return nullptr;
  }
}

uint32_t CountAttrs(const SdpAttrList* attrs, uint16_t& count) {
  count = SdpListGetCount(attrs);
  return attrs != nullptr ? kSdpOk : kSdpNoSuchItem;
}

uint32_t CountAttrsById(const SdpAttrList* attrs, uint16_t id, uint16_t& count) {
  if (attrs == nullptr) return kSdpNoSuchItem;
  count = 0;
  for (const SdpElement<SdpAttr>& line : *attrs) count += IsNamed(line, id);
  return kSdpOk;
}

uint32_t GetAttr(const SdpAttrList* attrs, uint16_t index, const SdpAttr*& attr) {
  return SdpElemGetParsed(attrs != nullptr ? attrs->Find(index) : nullptr, attr);
}

uint32_t GetAttrEx(const SdpAttrList* attrs, uint16_t index, const SdpAttr*& attr, SdpValueKind* kind,
                   const void** value) {
  SIP_TRY(GetAttr(attrs, index, attr));
  if (kind != nullptr) *kind = attr->enKind;
  if (value != nullptr) *value = ValueOf(*attr);
  return kSdpOk;
}

uint32_t GetAttrById(const SdpAttrList* attrs, uint16_t nth, uint16_t id, const void*& value) {
  if (attrs == nullptr) return kSdpNoSuchItem;
  for (const SdpElement<SdpAttr>& line : *attrs) {
    // `nth` drops only on a line with this id, as && stops before it on others. For the ids 5, 7,
    // 5 with id 5 and nth 1, the first line takes nth to 0, the second leaves it and the third is
    // the one.
    if (IsNamed(line, id) && nth-- == 0) {
      value = ValueOf(line.stValue);
      return kSdpOk;
    }
  }
  return kSdpNoSuchItem;
}

uint32_t GetAttrTyped(const SdpAttrList* attrs, uint16_t index, uint16_t id, SdpValueKind kind, const void*& value,
                      uint32_t wrongKind) {
  const SdpAttr* attr = nullptr;
  SIP_TRY(GetAttr(attrs, index, attr));
  // Another name gives kSdpWrongKind whatever the caller passed; `wrongKind` is only for the right
  // name with another kind of value.
  if (attr->stName.usId != id) return kSdpWrongKind;
  if (attr->enKind != kind) return wrongKind;
  value = ValueOf(*attr);
  return kSdpOk;
}

uint32_t GetAttrStr(const SdpAttrList* attrs, uint16_t index, uint16_t id, std::string_view& text, uint32_t wrongKind) {
  return GetValue<SdpStr>(attrs, index, id, SdpValueKind::Text, wrongKind, text);
}

uint32_t GetAttrText(const SdpAttrList* attrs, uint16_t index, uint16_t id, std::string_view& text) {
  const SdpAttr* attr = nullptr;
  SIP_TRY(GetAttr(attrs, index, attr));
  if (attr->stName.IsKnown()) return GetAttrStr(attrs, index, id, text);
  text = attr->stName.stText;
  return kSdpOk;
}

uint32_t GetAttrToken(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint16_t& token) {
  return GetValue<uint16_t>(attrs, index, id, SdpValueKind::Token, kSdpWrongKind, token);
}

uint32_t GetAttrNum(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint32_t& number, uint32_t wrongKind) {
  return GetValue<uint32_t>(attrs, index, id, SdpValueKind::Number, wrongKind, number);
}

uint32_t GetAttrListCount(const SdpAttrList* attrs, uint16_t index, uint16_t id, uint16_t nthList, uint16_t& count) {
  const SdpAnyList* lists = nullptr;
  SIP_TRY(GetAttrRecord(attrs, index, id, lists, kSdpWrongKind));
  count = lists[nthList].usCount;
  return kSdpOk;
}

uint32_t DeleteAttr(Scope scope, uint16_t index) {
  return scope.pstAttrs != nullptr ? SdpListRemove(*scope.pstAttrs, index) : kSdpNoSuchItem;
}

uint32_t GetOrAddAttr(Scope scope, uint16_t id, SdpAttr*& attr, uint16_t* position) {
  if (scope.pstAttrs == nullptr) return kSdpNotFound;
  // An attribute without a registered id is only allowed where the instance keeps unknown words.
  if (id == kSdpUnknownToken && !KeepsUnknown(scope.pdu)) return kSdpBadArgument;
  if (scope.pstAttrs->Names(position)) {
    SdpElement<SdpAttr>& line = (*scope.pstAttrs)[*position];
    if (!line.IsParsed()) return kSdpNotParsed;
    attr = &line.stValue;
    // For kSdpUnknownToken this reuses an unregistered attribute whatever its name. With another
    // id the position is reset to kSdpAppend, so that AddAttr leaves the old line alone.
    if (attr->stName.usId == id) return kSdpOk;
    *position = kSdpAppend;
  }
  return AddAttr(scope, id, attr, position);
}

// Goes straight to AddAttr and skips the checks of GetOrAddAttr, so a line of another name or one
// held as text can be replaced too.
uint32_t ReplaceAttr(Scope scope, uint16_t id, void* record, uint16_t* position) {
  if (scope.pstAttrs == nullptr) return kSdpNotFound;
  SdpAttr* attr = nullptr;
  SIP_TRY(AddAttr(scope, id, attr, position));
  attr->SetRecord(record);
  return kSdpOk;
}

uint32_t SetAttr(Scope scope, uint16_t id, std::string_view text, uint16_t* position) {
  if (id != kSdpUnknownToken) return SetAttrStr(scope, id, text, position);
  SdpAttr* attr = nullptr;
  SIP_TRY(GetOrAddAttr(scope, id, attr, position));
  // The text is the name here, so an old value is dropped. An empty text leaves the name as it is.
  attr->enKind = SdpValueKind::None;
  return text.empty() ? kSdpOk : SdpPoolStrCopy(scope.Pool(), text, attr->stName.stText);
}

uint32_t SetAttrStr(Scope scope, uint16_t id, std::string_view text, uint16_t* position) {
  SdpAttr* attr = nullptr;
  SIP_TRY(GetOrAddAttr(scope, id, attr, position));
  return SetText(scope, *attr, text);
}

uint32_t SetAttrToken(Scope scope, uint16_t id, uint16_t token, uint16_t* position) {
  SdpAttr* attr = nullptr;
  SIP_TRY(GetOrAddAttr(scope, id, attr, position));
  attr->SetToken(token);
  return kSdpOk;
}

uint32_t SetAttrNum(Scope scope, uint16_t id, uint32_t min, uint32_t max, uint32_t number, uint16_t* position) {
  // Both bounds are allowed: with 1 to 10, 10 is stored and 11 refused. The check precedes
  // GetOrAddAttr, so a refused number adds no line.
  if (number < min || number > max) return kSdpBadArgument;
  SdpAttr* attr = nullptr;
  SIP_TRY(GetOrAddAttr(scope, id, attr, position));
  attr->SetNumber(number);
  return kSdpOk;
}

uint32_t GetAttrIdentifier(const SdpAttrList* attrs, uint16_t index, uint16_t id, std::string_view& text) {
  const SdpStr* record = nullptr;
  SIP_TRY(GetAttrRecord(attrs, index, id, record));
  text = *record;
  return kSdpOk;
}

// Except for kSdpUnknownToken, the text is stored as a record, not as kind Text, so
// GetAttrIdentifier reads it back and GetAttrStr answers kSdpWrongKind.
uint32_t SetAttrIdentifier(Scope scope, uint16_t id, std::string_view text, uint16_t* position) {
  return text.empty() ? kSdpBadArgument : SetAttrValue(scope, id, SdpStr::Of(text), position);
}

}  // namespace sdp
