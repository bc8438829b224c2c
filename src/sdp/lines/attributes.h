// The generic accessors of a= lines, at session and at media level.
//
// Getters answer kSdpNoSuchItem for a bad index, kSdpNotParsed for a line that is held as text and kSdpWrongKind for
// another name or kind of value than the one asked for. Setters answer kSdpNotFound for a bad media index. They reuse
// the attribute at the position if it has the same name, and append one otherwise.
#pragma once

#include "sdp/lines/attribute_scope.h"

// Lines held as text count too, so this is the bound for `index`, not the number of parsed
// attributes.
inline uint16_t SdpGetSessionAttrCount(const SdpPdu& pdu) { return pdu.stAttrs.usCount; }
inline uint32_t SdpGetMediaDescAttrCount(const SdpPdu& pdu, uint16_t media, uint16_t& count) {
  return sdp::CountAttrs(sdp::Attrs(pdu, media), count);
}

// `value` is the address of a text, token or number value, or the record.
inline uint32_t SdpGetSessionAttr(const SdpPdu& pdu, uint16_t index, const SdpAttr*& attr,
                                  const void** value = nullptr) {
  // For a text, token or number `value` points into the attribute itself, so read it before the
  // line is changed or removed. An attribute without a value gives null and still kSdpOk.
  return sdp::GetAttrEx(sdp::Attrs(pdu), index, attr, nullptr, value);
}
// `index` counts within the a= lines of this media description alone; those of the session are not
// included.
inline uint32_t SdpGetMediaDescAttr(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpAttr*& attr,
                                    const void** value = nullptr) {
  return sdp::GetAttrEx(sdp::Attrs(pdu, media), index, attr, nullptr, value);
}

// `kind` tells what `value` points to: SdpStr for Text, uint16_t for Token, uint32_t for Number
// and the attribute's own type for Record. Either pointer may be null if it is not wanted.
inline uint32_t SdpGetSessionAttrEx(const SdpPdu& pdu, uint16_t index, const SdpAttr*& attr, SdpValueKind* kind,
                                    const void** value = nullptr) {
  return sdp::GetAttrEx(sdp::Attrs(pdu), index, attr, kind, value);
}
inline uint32_t SdpGetMediaDescAttrEx(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpAttr*& attr,
                                      SdpValueKind* kind, const void** value = nullptr) {
  return sdp::GetAttrEx(sdp::Attrs(pdu, media), index, attr, kind, value);
}

// `text` is a view and owns no characters. It is left untouched when the call fails.
inline uint32_t SdpGetSessionAttrStr(const SdpPdu& pdu, uint16_t index, uint16_t id, std::string_view& text) {
  return sdp::GetAttrStr(sdp::Attrs(pdu), index, id, text);
}
// An attribute of this name that has no value gives kSdpWrongKind, not an empty text.
inline uint32_t SdpGetMediaDescAttrStr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id,
                                       std::string_view& text) {
  return sdp::GetAttrStr(sdp::Attrs(pdu, media), index, id, text);
}

// Also gives the name of an attribute that is not registered.
inline uint32_t SdpGetSessionAttrText(const SdpPdu& pdu, uint16_t index, uint16_t id, std::string_view& text) {
  // For a registered name this works as SdpGetSessionAttrStr. For another one `id` is not looked
  // at and the name is given, not the value: where x-foo is not registered, a=x-foo:1 gives x-foo.
  return sdp::GetAttrText(sdp::Attrs(pdu), index, id, text);
}
inline uint32_t SdpGetMediaDescAttrText(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id,
                                        std::string_view& text) {
  // Both cases answer kSdpOk; only the stName of the attribute tells whether the text is a value
  // or a name.
  return sdp::GetAttrText(sdp::Attrs(pdu, media), index, id, text);
}

// Kinds are not converted: a value held as text or as a number gives kSdpWrongKind.
inline uint32_t SdpGetSessionAttrToken(const SdpPdu& pdu, uint16_t index, uint16_t id, uint16_t& token) {
  return sdp::GetAttrToken(sdp::Attrs(pdu), index, id, token);
}
inline uint32_t SdpGetMediaDescAttrToken(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id,
                                         uint16_t& token) {
  return sdp::GetAttrToken(sdp::Attrs(pdu, media), index, id, token);
}

// The right attribute without a number gives kSdpNoSuchItem, the same answer as a bad index.
// Another name still gives kSdpWrongKind.
inline uint32_t SdpGetSessionAttrNum(const SdpPdu& pdu, uint16_t index, uint16_t id, uint32_t& number) {
  return sdp::GetAttrNum(sdp::Attrs(pdu), index, id, number, kSdpNoSuchItem);
}
// At media level a value that is no number gives kSdpWrongKind, so code that serves both levels
// has to expect either answer.
inline uint32_t SdpGetMediaDescAttrNum(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id,
                                       uint32_t& number) {
  return sdp::GetAttrNum(sdp::Attrs(pdu, media), index, id, number, kSdpWrongKind);
}

// Asking for kind None succeeds on an attribute without a value and sets `value` to null.
inline uint32_t SdpGetSessionAttrTyped(const SdpPdu& pdu, uint16_t index, uint16_t id, SdpValueKind kind,
                                       const void*& value) {
  return sdp::GetAttrTyped(sdp::Attrs(pdu), index, id, kind, value);
}
inline uint32_t SdpGetMediaDescAttrTyped(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id,
                                         SdpValueKind kind, const void*& value) {
  return sdp::GetAttrTyped(sdp::Attrs(pdu, media), index, id, kind, value);
}

// Lines held as text are passed over, so this can be lower than the number of such lines in the
// message.
inline uint32_t SdpGetSessionAttrCountById(const SdpPdu& pdu, uint16_t id, uint16_t& count) {
  return sdp::CountAttrsById(sdp::Attrs(pdu), id, count);
}
// `count` becomes 0 if a valid media description has no such attribute, but is not set for a bad
// media index.
inline uint32_t SdpGetMediaDescAttrCountById(const SdpPdu& pdu, uint16_t media, uint16_t id, uint16_t& count) {
  return sdp::CountAttrsById(sdp::Attrs(pdu, media), id, count);
}

// `nth` runs from 0 to one below SdpGetSessionAttrCountById. It is no line index, so it does not
// fit the getters that take `index`.
inline uint32_t SdpGetSessionAttrById(const SdpPdu& pdu, uint16_t nth, uint16_t id, const void*& value) {
  return sdp::GetAttrById(sdp::Attrs(pdu), nth, id, value);
}
// Go by the result to learn whether the attribute was found: one without a value is found and
// gives a null `value`.
inline uint32_t SdpGetMediaDescAttrById(const SdpPdu& pdu, uint16_t media, uint16_t nth, uint16_t id,
                                        const void*& value) {
  return sdp::GetAttrById(sdp::Attrs(pdu, media), nth, id, value);
}

// For an attribute whose record is an array of lists.
inline uint32_t SdpGetSessionAttrListCount(const SdpPdu& pdu, uint16_t index, uint16_t id, uint16_t nthList,
                                           uint16_t& count) {
  // `nthList` is a plain index into the array of the record, so it must be below the number of
  // lists that this attribute has.
  return sdp::GetAttrListCount(sdp::Attrs(pdu), index, id, nthList, count);
}
inline uint32_t SdpGetMediaDescAttrListCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id,
                                             uint16_t nthList, uint16_t& count) {
  return sdp::GetAttrListCount(sdp::Attrs(pdu, media), index, id, nthList, count);
}

// For an attribute whose record is a list.
template <class Item>
uint32_t SdpGetSessionAttrListItem(const SdpPdu& pdu, uint16_t index, uint16_t id, uint16_t itemIndex,
                                   const Item*& item) {
  return sdp::GetAttrListItem(sdp::Attrs(pdu), index, id, itemIndex, item, kSdpWrongKind);
}
// `index` finds the a= line and `itemIndex` the entry in its list. `Item` must be the type that
// the list of this attribute holds. An attribute without a record gives kSdpWrongKind.
template <class Item>
uint32_t SdpGetMediaDescAttrListItem(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t id, uint16_t itemIndex,
                                     const Item*& item) {
  return sdp::GetAttrListItem(sdp::Attrs(pdu, media), index, id, itemIndex, item, kSdpWrongKind);
}

inline uint32_t SdpDelSessionAttr(SdpPdu& pdu, uint16_t index) { return sdp::DeleteAttr(sdp::Scope(pdu), index); }
// The line goes by its index alone, whatever its name. A bad media index gives kSdpNoSuchItem
// here, not the kSdpNotFound of the setters.
inline uint32_t SdpDelMediaDescAttr(SdpPdu& pdu, uint16_t media, uint16_t index) {
  return sdp::DeleteAttr(sdp::Scope(pdu, media), index);
}

// Id 0 needs an instance that keeps unknown words.
inline uint32_t SdpGetOrAddSessionAttr(SdpPdu& pdu, uint16_t id, SdpAttr*& attr, uint16_t* position = nullptr) {
  // A reused attribute still has its old value and an appended one has none, so the caller must
  // set the value in both cases.
  return sdp::GetOrAddAttr(sdp::Scope(pdu), id, attr, position);
}
inline uint32_t SdpGetOrAddMediaDescAttr(SdpPdu& pdu, uint16_t media, uint16_t id, SdpAttr*& attr,
                                         uint16_t* position = nullptr) {
  return sdp::GetOrAddAttr(sdp::Scope(pdu, media), id, attr, position);
}

// The list may already hold items if the attribute is reused. Id 0 is refused with
// kSdpBadArgument, even by an instance that keeps unknown words.
template <class Item>
uint32_t SdpGetOrAddMediaDescAttrList(SdpPdu& pdu, uint16_t media, uint16_t id, SdpList<Item>*& list,
                                      uint16_t* position = nullptr) {
  return sdp::GetOrAddAttrRecord(sdp::Scope(pdu, media), id, list, position);
}

// The text, if there is one, becomes the value; for id 0 it becomes the name.
inline uint32_t SdpSetSessionAttr(SdpPdu& pdu, uint16_t id, std::string_view text = {}, uint16_t* position = nullptr) {
  // For id 0 this also drops the value of a reused attribute, so set the name here first and the
  // value with SdpSetSessionAttrStr after it.
  return sdp::SetAttr(sdp::Scope(pdu), id, text, position);
}
inline uint32_t SdpSetMediaDescAttr(SdpPdu& pdu, uint16_t media, uint16_t id, std::string_view text = {},
                                    uint16_t* position = nullptr) {
  return sdp::SetAttr(sdp::Scope(pdu, media), id, text, position);
}

// The text becomes the value for id 0 too.
inline uint32_t SdpSetSessionAttrStr(SdpPdu& pdu, uint16_t id, std::string_view text, uint16_t* position = nullptr) {
  // For id 0 the name of a reused attribute stays as it is and only the value changes.
  return sdp::SetAttrStr(sdp::Scope(pdu), id, text, position);
}

// The bounds are inclusive and serve this call only; they are not kept with the attribute.
inline uint32_t SdpSetSessionAttrNum(SdpPdu& pdu, uint16_t id, uint32_t min, uint32_t max, uint32_t number,
                                     uint16_t* position = nullptr) {
  return sdp::SetAttrNum(sdp::Scope(pdu), id, min, max, number, position);
}
// The number is checked before the media index, so if both are bad the answer is kSdpBadArgument.
inline uint32_t SdpSetMediaDescAttrNum(SdpPdu& pdu, uint16_t media, uint16_t id, uint32_t min, uint32_t max,
                                       uint32_t number, uint16_t* position = nullptr) {
  return sdp::SetAttrNum(sdp::Scope(pdu, media), id, min, max, number, position);
}

// The token is stored as given, so it must be one that belongs to this attribute.
inline uint32_t SdpSetSessionAttrToken(SdpPdu& pdu, uint16_t id, uint16_t token, uint16_t* position = nullptr) {
  return sdp::SetAttrToken(sdp::Scope(pdu), id, token, position);
}
inline uint32_t SdpSetMediaDescAttrToken(SdpPdu& pdu, uint16_t media, uint16_t id, uint16_t token,
                                         uint16_t* position = nullptr) {
  return sdp::SetAttrToken(sdp::Scope(pdu, media), id, token, position);
}

// Stores a deep copy of the record, which must be of the attribute's own type.
template <class Record>
uint32_t SdpSetSessionAttrValue(SdpPdu& pdu, uint16_t id, const Record& value, uint16_t* position = nullptr) {
  // The copy is made before a line is looked for or added, so a failed copy leaves the list as it
  // was. An SdpStr for id 0 becomes a text value, not a record.
  return sdp::SetAttrValue(sdp::Scope(pdu), id, value, position);
}
template <class Record>
uint32_t SdpSetMediaDescAttrValue(SdpPdu& pdu, uint16_t media, uint16_t id, const Record& value,
                                  uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), id, value, position);
}

// Items share a line only if `position` names it and the id fits; without a position, each call
// starts a new a= line with a list of one item.
template <class Item>
uint32_t SdpAddSessionAttrListItem(SdpPdu& pdu, uint16_t id, const Item& item, uint16_t* position = nullptr,
                                   uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu), id, item, position, itemPosition);
}
// `position` is that of the a= line, `itemPosition` that of the item within its list.
template <class Item>
uint32_t SdpAddMediaDescAttrListItem(SdpPdu& pdu, uint16_t media, uint16_t id, const Item& item,
                                     uint16_t* position = nullptr, uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), id, item, position, itemPosition);
}

// Takes the record itself, which must live as long as the set.
inline uint32_t SdpSetSessionAttrRecord(SdpPdu& pdu, uint16_t id, void* record, uint16_t* position = nullptr) {
  // The void pointer hides the type, so the record must be of the type that the codec for `id`
  // expects.
  return sdp::ReplaceAttr(sdp::Scope(pdu), id, record, position);
}
inline uint32_t SdpSetMediaDescAttrRecord(SdpPdu& pdu, uint16_t media, uint16_t id, void* record,
                                          uint16_t* position = nullptr) {
  // The index is checked here first, so a bad one gives kSdpNoSuchItem and not the kSdpNotFound of
  // ReplaceAttr.
  return media < pdu.stMedia.usCount ? sdp::ReplaceAttr(sdp::Scope(pdu, media), id, record, position) : kSdpNoSuchItem;
}
