/*
 * Gives indexed access to the media descriptions of a PDU: the m= line with its transports and
 * their formats, and the c=, b= and k= lines below it. The m= accessors walk down from media to
 * transport to format and need an m= line that was parsed. The accessors of the other lines check
 * the media index only, so they also work below an m= line held as text. Getters hand out pointers
 * into the PDU, and setters take storage from the set that owns it, pdu.pstOwner.
 */
#include "sdp/lines/media.h"

#include "sdp/lines/session.h"

namespace {

// The writable counterpart of SdpGetMediaDesc, for setters that change a line in place. IsParsed
// is tested before stValue is handed out, since an unparsed description has no decoded line to
// offer. `line` is written on success only.
uint32_t FindMediaLine(const SdpPdu& pdu, uint16_t media, SdpMediaLine*& line) {
  if (!pdu.stMedia.Exists()) return kSdpBadArgument;
  SdpMediaDesc* description = pdu.stMedia.Find(media);
  if (description == nullptr) return kSdpNoSuchItem;
  if (!description->IsParsed()) return kSdpNotParsed;
  line = &description->stValue;
  return kSdpOk;
}

uint32_t FindTransport(const SdpPdu& pdu, uint16_t media, uint16_t index, SdpTransport*& transport) {
  SdpMediaLine* line = nullptr;
  SIP_TRY(FindMediaLine(pdu, media, line));
  transport = line->stTransports.Find(index);
  return transport != nullptr ? kSdpOk : kSdpNoSuchItem;
}

// Guards the unchecked pdu.stMedia[media] in the functions below: with two descriptions, 0 and 1
// pass and 2 does not. A list without items fails for every index.
bool HasMedia(const SdpPdu& pdu, uint16_t media) { return media < pdu.stMedia.usCount; }

}  // namespace

uint32_t SdpGetMediaDesc(const SdpPdu& pdu, uint16_t media, const SdpMediaLine*& line) {
  return pdu.stMedia.Exists() ? SdpListGetParsedItem(pdu.stMedia, media, line) : kSdpBadArgument;
}

// `type` and `port` point into the PDU's own line and are not copies, so they must not outlive it.
uint32_t SdpGetMedia(const SdpPdu& pdu, uint16_t media, const SdpToken*& type, const SdpPort*& port,
                     uint16_t& transportCount) {
  const SdpMediaLine* line = nullptr;
  SIP_TRY(SdpGetMediaDesc(pdu, media, line));
  type = &line->stMedia;
  port = &line->stPort;
  transportCount = line->stTransports.usCount;
  return kSdpOk;
}

uint32_t SdpGetMediaTransport(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpTransport*& transport) {
  const SdpMediaLine* line = nullptr;
  SIP_TRY(SdpGetMediaDesc(pdu, media, line));
  return SdpListGetItem(line->stTransports, index, transport);
}

uint32_t SdpGetMediaFmt(const SdpPdu& pdu, uint16_t media, uint16_t transport, uint16_t index,
                        const SdpFormat*& format) {
  const SdpTransport* found = nullptr;
  SIP_TRY(SdpGetMediaTransport(pdu, media, transport, found));
  return SdpListGetItem(found->stFormats, index, format);
}

// Sets the media type only. A caller that uses this directly has to fill in the port through
// `line`; SdpSetMedia does both.
uint32_t SdpAddMediaDesc(SdpPdu& pdu, const SdpToken& type, SdpMediaLine*& line, uint16_t* position) {
  SIP_TRY(SdpListGetOrAddParsed(*pdu.pstOwner, pdu.stMedia, line, position));
  return SdpCopyToken(*pdu.pstOwner, line->stMedia, type);
}

uint32_t SdpSetMedia(SdpPdu& pdu, const SdpToken& type, const SdpPort& port, uint16_t* position) {
  SdpMediaLine* line = nullptr;
  SIP_TRY(SdpAddMediaDesc(pdu, type, line, position));
  // A port can be text, so it goes through CopyRecord with the owner's storage instead of a plain
  // assignment.
  return sdp::CopyRecord(*pdu.pstOwner, line->stPort, port);
}

uint32_t SdpSetMediaTransport(SdpPdu& pdu, uint16_t media, const SdpTransport& transport, uint16_t* position) {
  SdpPduSet& set = *pdu.pstOwner;
  SdpMediaLine* line = nullptr;
  SIP_TRY(FindMediaLine(pdu, media, line));
  // Only the protocol token is replaced here. The formats stay, and so does stProfile.
  if (line->stTransports.Names(position)) {
    return SdpCopyToken(set, line->stTransports[*position].stProtocol, transport.stProtocol);
  }
  // The new item is built from an empty transport. Storing the caller's record directly would
  // bring its format list along.
  SdpTransport added{};
  SIP_TRY(SdpCopyTokenRecord(set, added, transport));
  return SdpListSetCopy(set, line->stTransports, added, position);
}

uint32_t SdpSetMediaFmt(SdpPdu& pdu, uint16_t media, uint16_t transport, const SdpFormat& format, uint16_t* position) {
  SdpTransport* found = nullptr;
  SIP_TRY(FindTransport(pdu, media, transport, found));
  return SdpListSetCopy(*pdu.pstOwner, found->stFormats, format, position);
}

// Counts the lines held as text as well, so an index below the count can still answer
// kSdpNotParsed in SdpGetMediaDescConnection.
uint32_t SdpGetMediaDescConnectionCount(const SdpPdu& pdu, uint16_t media, uint16_t& count) {
  if (!HasMedia(pdu, media)) return kSdpNoSuchItem;
  count = pdu.stMedia[media].stConnections.usCount;
  return kSdpOk;
}

uint32_t SdpGetMediaDescConnection(const SdpPdu& pdu, uint16_t media, uint16_t index,
                                   const SdpConnection*& connection) {
  if (!HasMedia(pdu, media)) return kSdpNoSuchItem;
  return SdpListGetParsedItem(pdu.stMedia[media].stConnections, index, connection);
}

uint32_t SdpSetMediaDescConnection(SdpPdu& pdu, uint16_t media, uint16_t netType, uint16_t addrType,
                                   std::string_view address, std::optional<uint8_t> ttl,
                                   std::optional<uint32_t> addressCount, uint16_t* position) {
  if (!HasMedia(pdu, media)) return kSdpNotFound;
  SdpConnection connection{};
  SdpConnection* line = nullptr;
  // Built in a local first, so that arguments MakeConnection refuses do not leave an empty c= line
  // in the list.
  SIP_TRY(sdp::MakeConnection(*pdu.pstOwner, netType, addrType, address, ttl, addressCount, connection));
  SIP_TRY(SdpListAddParsed(*pdu.pstOwner, pdu.stMedia[media].stConnections, line, position));
  *line = connection;
  return kSdpOk;
}

uint32_t SdpGetMediaDescBandwidthCount(const SdpPdu& pdu, uint16_t media, uint16_t& count) {
  if (!HasMedia(pdu, media)) return kSdpNoSuchItem;
  count = pdu.stMedia[media].stBandwidths.usCount;
  return kSdpOk;
}

uint32_t SdpGetMediaDescBandwidth(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpBandwidth*& bandwidth) {
  if (!HasMedia(pdu, media)) return kSdpNoSuchItem;
  return SdpListGetParsedItem(pdu.stMedia[media].stBandwidths, index, bandwidth);
}

uint32_t SdpSetMediaDescBandwidthToken(SdpPdu& pdu, uint16_t media, const SdpToken& type, uint32_t value,
                                       uint16_t* position) {
  if (!HasMedia(pdu, media)) return kSdpNotFound;
  return sdp::SetBandwidth(*pdu.pstOwner, pdu.stMedia[media].stBandwidths, type, value, position);
}

// Later lines move down by one index, so delete from the highest index when removing several.
uint32_t SdpDelMediaDescBandwidth(SdpPdu& pdu, uint16_t media, uint16_t index) {
  return HasMedia(pdu, media) ? SdpListRemove(pdu.stMedia[media].stBandwidths, index) : kSdpNoSuchItem;
}

uint32_t SdpGetMediaDescKey(const SdpPdu& pdu, uint16_t media, const SdpKey*& key) {
  return HasMedia(pdu, media) ? SdpElemGetParsed(pdu.stMedia[media].pstKey, key) : kSdpNoSuchItem;
}

// A description has a single k= element rather than a list, hence neither an index nor a position.
uint32_t SdpSetMediaDescKey(SdpPdu& pdu, uint16_t media, uint16_t method, std::string_view key) {
  return HasMedia(pdu, media) ? sdp::SetKey(*pdu.pstOwner, pdu.stMedia[media].pstKey, method, key) : kSdpNotFound;
}
