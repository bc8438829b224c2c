// One media description: its m=, c= and b= lines, its direction, and access to its other attributes.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "media/sdp_adapter/media_list.h"
#include "sdp/core/model.h"

namespace media {

// A media description that is being written.
struct MediaOut {
  SdpPdu& pdu;
  uint16_t usIndex = kSdpAppend;
};

// One a= line that is being read.
struct AttrIn {
  const SdpPdu& pdu;
  uint16_t usMedia;
  uint16_t usIndex;

  const SdpElement<SdpAttr>& Element() const { return pdu.stMedia[usMedia].stAttrs[usIndex]; }
  // False for a line that the library has kept whole, as the element's text. The rest is for parsed lines only.
  bool IsParsed() const { return Element().IsParsed(); }
  const SdpAttr& Attr() const { return Element().stValue; }
  uint16_t Id() const { return Attr().stName.usId; }
  std::optional<std::string_view> Text() const;

  // Null unless it is that attribute and has a value.
  template <typename Record>
  const Record* As(uint16_t id) const {
    return IsParsed() ? Attr().RecordOf<Record>(id) : nullptr;
  }
};

// The a= lines of a media description, read where the description keeps them.
class AttrList {
 public:
  class Iterator {
   public:
    using value_type = AttrIn;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const SdpPdu& pdu, uint16_t media, uint16_t index) : pdu_(&pdu), media_(media), index_(index) {}
    AttrIn operator*() const { return {*pdu_, media_, index_}; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      const Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const SdpPdu* pdu_ = nullptr;
    uint16_t media_ = 0;
    uint16_t index_ = 0;
  };

  AttrList(const SdpPdu& pdu, uint16_t media) : pdu_(pdu), media_(media) {}
  Iterator begin() const { return {pdu_, media_, 0}; }
  Iterator end() const { return {pdu_, media_, pdu_.stMedia[media_].stAttrs.usCount}; }
  bool empty() const { return pdu_.stMedia[media_].stAttrs.usCount == 0; }

 private:
  const SdpPdu& pdu_;
  uint16_t media_;
};

// A media description that is being read. Its m= line is parsed.
struct MediaIn {
  const SdpPdu& pdu;
  uint16_t usIndex;

  const SdpMediaDesc& Desc() const { return pdu.stMedia[usIndex]; }
  const SdpTransport& Transport() const { return Desc().stValue.stTransports[0]; }
  uint16_t MediaType() const { return Desc().stValue.stMedia.usId; }
  uint16_t Port() const;
  AttrList Attrs() const { return {pdu, usIndex}; }
};

// Without the m= lines that the library could not parse.
std::vector<MediaIn> MediaLines(const SdpPdu& pdu);

struct MediaBandWidth {
  std::optional<uint32_t> ulValue;  // kbit/s
  uint16_t usType = 0;              // Of the last b= line.
};

bool IsDirectionAttr(uint16_t id);

// Reads a=ice-ufrag, a=ice-pwd or a=x-ssrc-range. Fails when it has no value.
uint32_t ReadStreamInfo(AttrIn attr, SipcStreamInfo& stream);

// With the encoding of the format's capability.
uint32_t WriteRtpmap(MediaOut line, const SipcFmt& format, uint32_t clockRate, std::optional<uint32_t> channels = {});

}  // namespace media

// Appends the m= line and makes `line` name it.
uint32_t SipcSdpAdptSetMediaDesc(media::MediaOut& line, uint16_t mediaType, uint16_t protocol, uint16_t port,
                                 std::span<const SipcFmt> formats);
uint32_t SipcSdpAdptSetMediaAddr(media::MediaOut line, const SipcIpAddr& addr);
uint32_t SipcSdpAdptSetMediaBandWidth(media::MediaOut line, uint32_t kilobits);
uint32_t SipcSdpAdptSetMediaDir(media::MediaOut line, uint32_t dir);
uint32_t SipcSdpAdptSetMediaOrient(media::MediaOut line, uint32_t orientation);

// Sets the node's transport, port and remote formats. A static payload type has its capability already.
void SipcSdpAdptGetMediaDesc(media::MediaIn line, SipcSdpMediaNode& node);
// The m= line as the peer wrote it.
SipcOfferedLine SipcSdpAdptGetOfferedLine(media::MediaIn line);
// Appends the peer's m= line with port 0, which refuses it, and makes `line` name it.
uint32_t SipcSdpAdptSetRefusedMediaDesc(media::MediaOut& line, const SipcOfferedLine& offered);
// The line's own c=, or else the session's.
std::optional<SipcIpAddr> SipcSdpAdptGetMediaAddr(media::MediaIn line);
media::MediaBandWidth SipcSdpAdptGetMediaBandWidth(media::MediaIn line);
// A direction at session level is ignored.
uint32_t SipcSdpAdptGetMediaDir(media::MediaIn line);

// The line of an answer that belongs to a channel kind.
std::optional<uint16_t> SipcSdpAdptGetMediaIdxByType(const SdpPdu& pdu, uint8_t chanType);
