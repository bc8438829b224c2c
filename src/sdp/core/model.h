// The object model of an SDP body (RFC 4566): a set of session descriptions with their lines, all in the set's pool.
// Records start zero-filled. Setters copy every text into the pool; what a getter hands out lives as long as the set.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sdp/core/list.h"
#include "sdp/core/vocabulary.h"

// In the order in which the lines must stand.
enum class SdpLine : uint16_t {
  Version = 1,
  Origin,
  Name,
  Info,
  Uri,
  Email,
  Phone,
  Connection,
  Bandwidth,
  Time,
  Repeat,
  Zone,
  Key,
  Attr,
  Media,
  MediaInfo,
  MediaConnection,
  MediaBandwidth,
  MediaKey,
  MediaAttr,
};

// A word of a token table. Only an unregistered word (id 0) has a text.
struct SdpToken {
  uint16_t usId;
  SdpStr stText;

  static constexpr SdpToken Of(uint16_t id) { return {id, {}}; }
  static constexpr SdpToken Unknown(std::string_view word) { return {kSdpUnknownToken, SdpStr::Of(word)}; }
  bool IsKnown() const { return usId != kSdpUnknownToken; }
  uint32_t OwnTexts(SdpPool& pool);
};

inline uint32_t SdpCopyToken(SdpPool& pool, SdpToken& dest, const SdpToken& source) {
  return sdp::CopyRecord(pool, dest, source);
}

enum class SdpNumWidth : uint16_t { Bits8 = 1, Bits12, Bits16, Bits24, Bits32, Absent };

// A number of a fixed-width field (RFC 3108), or "-".
struct SdpSizedNum {
  SdpNumWidth enWidth;
  uint32_t ulValue;
};

enum class SdpTimeUnit : uint16_t { None = 0, Days, Hours, Minutes, Seconds };

struct SdpTypedTime {
  bool bNegative;
  uint32_t ulValue;
  SdpTimeUnit enUnit;
};

enum class SdpFormatKind : uint16_t { Number = 1, Token, Text };

// A payload type, or a word of SdpTable::Format.
struct SdpNumOrToken {
  SdpFormatKind enKind;
  uint16_t usValue;

  static constexpr SdpNumOrToken Number(uint16_t value) { return {SdpFormatKind::Number, value}; }
  static constexpr SdpNumOrToken Token(uint16_t id) { return {SdpFormatKind::Token, id}; }
  bool IsValid() const { return enKind == SdpFormatKind::Number || enKind == SdpFormatKind::Token; }
  bool operator==(const SdpNumOrToken&) const = default;
};

struct SdpOrigin {
  SdpStr stUser;
  SdpStr stSessionId;
  SdpStr stVersion;
  SdpToken stNetType;
  SdpToken stAddrType;
  SdpStr stAddress;
};

struct SdpConnection {
  bool bHasTtl;
  bool bHasAddressCount;
  SdpToken stNetType;
  SdpToken stAddrType;
  SdpStr stAddress;
  uint8_t ucTtl;
  uint32_t ulAddressCount;
};

struct SdpBandwidth {
  SdpToken stType;
  uint32_t ulValue;
};

struct SdpTime {
  uint32_t ulStart;
  uint32_t ulStop;
};

struct SdpRepeat {
  SdpTypedTime stInterval;
  SdpTypedTime stDuration;
  SdpList<SdpTypedTime> stOffsets;
};

struct SdpTimeDesc : SdpElement<SdpTime> {
  SdpList<SdpElement<SdpRepeat>> stRepeats;
};

struct SdpZoneAdjustment {
  uint32_t ulTime;
  SdpTypedTime stOffset;
};

using SdpZone = SdpList<SdpZoneAdjustment>;

struct SdpKey {
  uint16_t usMethod;
  SdpStr* pstKey;  // Null for "prompt".
};

enum class SdpValueKind : uint16_t { Text = 0, Token, Number, Record, None };

struct SdpAttr {
  SdpToken stName;
  SdpValueKind enKind;
  union {
    SdpStr stText;
    uint16_t usToken;
    uint32_t ulNumber;
    void* pvRecord;  // Its type follows from the name.
  };

  void SetText(SdpStr text) { enKind = SdpValueKind::Text, stText = text; }
  void SetToken(uint16_t id) { enKind = SdpValueKind::Token, usToken = id; }
  void SetNumber(uint32_t number) { enKind = SdpValueKind::Number, ulNumber = number; }
  void SetRecord(void* record) { enKind = SdpValueKind::Record, pvRecord = record; }

  // Null unless this is the attribute `id` and it holds a record.
  template <class Record>
  Record* RecordOf(uint16_t id) const {
    return stName.usId == id && enKind == SdpValueKind::Record ? static_cast<Record*>(pvRecord) : nullptr;
  }
};

using SdpAttrList = SdpList<SdpElement<SdpAttr>>;

struct SdpRtpmap {
  bool bHasClockRate;
  bool bHasEncodingParam;
  SdpNumOrToken stFormat;
  SdpToken stEncoding;
  uint32_t ulClockRate;
  uint32_t ulEncodingParam;  // The number of audio channels.
};

enum class SdpPortKind : uint16_t { Number = 1, Text };

struct SdpPortNumber {
  uint16_t usPort;
  bool bHasCount;
  uint16_t usCount;
};

struct SdpPort {
  SdpPortKind enKind;
  union {
    SdpPortNumber stNumber;
    SdpStr stText;
  };

  static SdpPort Number(uint16_t port) { return {SdpPortKind::Number, {.stNumber = {port, false, 0}}}; }
  uint32_t OwnTexts(SdpPool& pool) { return enKind == SdpPortKind::Text ? stText.OwnTexts(pool) : kSdpOk; }
};

struct SdpFormat {
  SdpFormatKind enKind;
  union {
    uint16_t usValue;  // The payload type or the token id.
    SdpStr stText;
  };

  static SdpFormat Number(uint16_t value) { return {SdpFormatKind::Number, {.usValue = value}}; }
  static SdpFormat Token(uint16_t id) { return {SdpFormatKind::Token, {.usValue = id}}; }
  static SdpFormat Text(std::string_view text) { return {SdpFormatKind::Text, {.stText = SdpStr::Of(text)}}; }
  uint32_t OwnTexts(SdpPool& pool) { return enKind == SdpFormatKind::Text ? stText.OwnTexts(pool) : kSdpOk; }
};

struct SdpTransport {
  SdpToken stProtocol;
  SdpSizedNum stProfile;  // Of the AALn/IEEE profiles only.
  SdpList<SdpFormat> stFormats;

  static SdpTransport Of(uint16_t protocol) { return {SdpToken::Of(protocol), {}, {}}; }
};

struct SdpMediaLine {
  SdpToken stMedia;
  SdpPort stPort;
  SdpList<SdpTransport> stTransports;
};

struct SdpMediaDesc : SdpElement<SdpMediaLine> {
  SdpStr* pstInfo;
  SdpList<SdpElement<SdpConnection>> stConnections;
  SdpList<SdpElement<SdpBandwidth>> stBandwidths;
  SdpElement<SdpKey>* pstKey;
  SdpAttrList stAttrs;
};

struct SdpPduSet;

// One session description.
struct SdpPdu {
  SdpPduSet* pstOwner;
  uint32_t ulVersion;
  SdpElement<SdpOrigin>* pstOrigin;
  SdpStr* pstName;
  SdpStr* pstInfo;
  SdpStr* pstUri;
  SdpList<SdpStr> stEmails;
  SdpList<SdpStr> stPhones;
  SdpElement<SdpConnection>* pstConnection;
  SdpList<SdpElement<SdpBandwidth>> stBandwidths;
  SdpList<SdpTimeDesc> stTimes;
  SdpElement<SdpZone>* pstZone;
  SdpElement<SdpKey>* pstKey;
  SdpAttrList stAttrs;
  SdpList<SdpMediaDesc> stMedia;
};

// The control block of its own pool. It belongs to one caller at a time.
struct SdpPduSet : SdpPool {
  SdpList<SdpPdu> stPdus;

  uint16_t Instance() const { return static_cast<uint16_t>(aulUser[0]); }
};

// Takes over a transport's protocol and profile number; `dest` keeps its formats.
uint32_t SdpCopyTokenRecord(SdpPduSet& set, SdpTransport& dest, const SdpTransport& source);
