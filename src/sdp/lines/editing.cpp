/*
 * Stores lines of a description as raw text and removes lines from it. A line that can occur once
 * hangs on a pointer, which SetRawLine fills and Clear resets; a line that can repeat is an entry
 * of a list and is added or removed by position. New elements come from the pool of the
 * description's owner. Lines below a time or media entry need that entry first, and its index is
 * checked before the list is accessed.
 */
#include "sdp/lines/editing.h"

namespace {

// A line that is absent stays so when the text cannot be stored.
template <class Record>
uint32_t SetRawLine(SdpPdu& pdu, SdpElement<Record>*& line, std::string_view text) {
  SdpElement<Record>* element = line;
  // An element that exists is reused, so setting a line twice replaces its text and keeps its
  // address.
  if (element == nullptr) SIP_TRY(SdpPoolNew(*pdu.pstOwner, element));
  SIP_TRY(SdpElemSetRaw(*pdu.pstOwner, *element, text));
  // Attached only after the text is stored; doing it earlier would leave an empty line behind on
  // failure.
  line = element;
  return kSdpOk;
}

// Only unhooks the element and releases nothing here, since the memory belongs to the pool. A
// second call finds null and gives kSdpNoSuchItem.
template <class Line>
uint32_t Clear(Line*& line) {
  if (line == nullptr) return kSdpNoSuchItem;
  line = nullptr;
  return kSdpOk;
}

}  // namespace

uint32_t SdpSetSessionOriginManual(SdpPdu& pdu, std::string_view text) { return SetRawLine(pdu, pdu.pstOrigin, text); }

uint32_t SdpSetSessionConnectionManual(SdpPdu& pdu, std::string_view text) {
  return SetRawLine(pdu, pdu.pstConnection, text);
}

uint32_t SdpSetSessionZoneManual(SdpPdu& pdu, std::string_view text) { return SetRawLine(pdu, pdu.pstZone, text); }

uint32_t SdpSetSessionKeyManual(SdpPdu& pdu, std::string_view text) { return SetRawLine(pdu, pdu.pstKey, text); }

uint32_t SdpSetSessionBandwidthManual(SdpPdu& pdu, std::string_view text, uint16_t* position) {
  return SdpListAddRaw(*pdu.pstOwner, pdu.stBandwidths, text, position);
}

uint32_t SdpSetSessionTimeManual(SdpPdu& pdu, std::string_view text, uint16_t* position) {
  return SdpListAddRaw(*pdu.pstOwner, pdu.stTimes, text, position);
}

uint32_t SdpSetSessionAttrManual(SdpPdu& pdu, std::string_view text, uint16_t* position) {
  return SdpListAddRaw(*pdu.pstOwner, pdu.stAttrs, text, position);
}

// Adds a new media entry. The media setters below take the index of such an entry, so this call
// has to come before them.
uint32_t SdpSetMediaDescManual(SdpPdu& pdu, std::string_view text, uint16_t* position) {
  return SdpListAddRaw(*pdu.pstOwner, pdu.stMedia, text, position);
}

uint32_t SdpSetSessionRepeatManual(SdpPdu& pdu, uint16_t time, std::string_view text, uint16_t* position) {
  // With two t= lines the valid indexes are 0 and 1; with none, no r= line can be added.
  if (time >= pdu.stTimes.usCount) return kSdpNotFound;
  return SdpListAddRaw(*pdu.pstOwner, pdu.stTimes[time].stRepeats, text, position);
}

uint32_t SdpSetMediaDescConnectionManual(SdpPdu& pdu, uint16_t media, std::string_view text, uint16_t* position) {
  if (media >= pdu.stMedia.usCount) return kSdpNotFound;
  return SdpListAddRaw(*pdu.pstOwner, pdu.stMedia[media].stConnections, text, position);
}

uint32_t SdpSetMediaDescBandwidthManual(SdpPdu& pdu, uint16_t media, std::string_view text, uint16_t* position) {
  if (media >= pdu.stMedia.usCount) return kSdpNotFound;
  return SdpListAddRaw(*pdu.pstOwner, pdu.stMedia[media].stBandwidths, text, position);
}

uint32_t SdpSetMediaDescAttrManual(SdpPdu& pdu, uint16_t media, std::string_view text, uint16_t* position) {
  if (media >= pdu.stMedia.usCount) return kSdpNotFound;
  return SdpListAddRaw(*pdu.pstOwner, pdu.stMedia[media].stAttrs, text, position);
}

uint32_t SdpSetMediaDescKeyManual(SdpPdu& pdu, uint16_t media, std::string_view text) {
  // There is one key per media entry, so no position is returned and a second call replaces the
  // first text.
  return media < pdu.stMedia.usCount ? SetRawLine(pdu, pdu.stMedia[media].pstKey, text) : kSdpNotFound;
}

// The lines held by a pointer ignore the index. Time, repeat and media lines end in the default
// case, as they have functions of their own.
uint32_t SdpDelSessionLine(SdpPdu& pdu, SdpLine line, uint16_t index) {
  switch (line) {
    case SdpLine::Origin: return Clear(pdu.pstOrigin);
    case SdpLine::Name: return Clear(pdu.pstName);
    case SdpLine::Info: return Clear(pdu.pstInfo);
    case SdpLine::Uri: return Clear(pdu.pstUri);
    case SdpLine::Connection: return Clear(pdu.pstConnection);
    case SdpLine::Zone: return Clear(pdu.pstZone);
    case SdpLine::Key: return Clear(pdu.pstKey);
    case SdpLine::Email: return SdpListRemove(pdu.stEmails, index);
    case SdpLine::Phone: return SdpListRemove(pdu.stPhones, index);
    case SdpLine::Bandwidth: return SdpListRemove(pdu.stBandwidths, index);
    case SdpLine::Attr: return SdpListRemove(pdu.stAttrs, index);
    default: return kSdpNoSuchItem;
  }
}

uint32_t SdpDelSessionTimeLine(SdpPdu& pdu, uint16_t time, SdpLine line, uint16_t repeat) {
  // Removing a t= line takes its r= lines along, because they are held by that entry; the repeat
  // index is not used then.
  if (line == SdpLine::Time) return SdpListRemove(pdu.stTimes, time);
  // A bad time index gives kSdpNoSuchItem here, where SdpSetSessionRepeatManual gives
  // kSdpNotFound.
  if (line != SdpLine::Repeat || time >= pdu.stTimes.usCount) return kSdpNoSuchItem;
  return SdpListRemove(pdu.stTimes[time].stRepeats, repeat);
}

uint32_t SdpDelMediaDescLine(SdpPdu& pdu, uint16_t media, SdpLine line, uint16_t index) {
  // Looked up before the switch, so a bad media index gives the same answer whatever line is asked
  // for.
  SdpMediaDesc* description = pdu.stMedia.Find(media);
  if (description == nullptr) return kSdpNoSuchItem;
  switch (line) {
    // Removes the whole entry with all its lines. The description pointer must not be used after
    // this, as its slot in the list may have changed.
    case SdpLine::Media: return SdpListRemove(pdu.stMedia, media);
    case SdpLine::MediaInfo: return Clear(description->pstInfo);
    case SdpLine::MediaKey: return Clear(description->pstKey);
    case SdpLine::MediaConnection: return SdpListRemove(description->stConnections, index);
    case SdpLine::MediaBandwidth: return SdpListRemove(description->stBandwidths, index);
    case SdpLine::MediaAttr: return SdpListRemove(description->stAttrs, index);
    default: return kSdpNoSuchItem;
  }
}
