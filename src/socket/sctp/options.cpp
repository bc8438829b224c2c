#include "socket/sctp/options.h"

#include <cstring>

#include "socket/core/link_access.h"
#include "socket/core/request_value.h"
#include "socket/link/socket_layer.h"
#include "socket/tli/sctp_adapter.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantSocket";

// Every association option's value begins with one word. For two of them, what follows also names the object.
constexpr uint32_t kOptionWithLongName = 0;
constexpr uint32_t kOptionAddressPairs = 1;
constexpr uint32_t kOptionWithShortName = 3;
constexpr size_t kShortNameSize = 20;
constexpr uint32_t kMaxAddressPairs = 16;

constexpr IdentityRules kDiscardRules = {.stAppConnectId = {}, .stEstTime = {}, .bCountNotInUse = false};

// A server-connect link has no association to configure until its peer comes, so its listener stands in.
uint32_t TargetOf(const ZantSocketInfo& link) {
  return link.ucConnectType == ConnectType::ServerConnect ? link.ulListenId.load() : IdOf(link);
}

template <typename Change>
void ChangeLinkAndTarget(ZantSocketInfo& link, Change change) {
  const uint32_t target = TargetOf(link);
  change(link);
  const LinkLock lock(target);
  if (IsInUse(LinkAt(target))) change(LinkAt(target));
}

uint32_t Control(uint32_t id, uint32_t command, uint32_t value) {
  const LinkLock lock(id);
  return ZantIoctlSocket(id, command, &value);
}

uint32_t SetStreamCount(const ZantSocketInfo& link, uint32_t command, const char* commandName, uint32_t count) {
  const uint32_t target = TargetOf(link);
  if (Control(target, command, count) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantIoctlSocket Fail!%s:%u;%s:%u;ulTemp:%u.",
                   target == IdOf(link) ? "ulLinkId" : "psSock->ulListenId", target, commandName, command, count);
}

ZantSctpObjectId NameObject(const ZantSocketInfo& link, uint32_t optionType, const void* value) {
  ZantSctpObjectId object{link.ulAssocId};
  const uint8_t* name = static_cast<const uint8_t*>(value) + sizeof(uint32_t);
  if (optionType == kOptionWithLongName) std::memcpy(object.aucData, name, sizeof object.aucData);
  if (optionType == kOptionWithShortName) std::memcpy(object.aucData, name, kShortNameSize);
  return object;
}

}  // namespace

uint32_t ZantSetSctpSockPara(uint32_t ulSocketId, const ZantSctpPara& sPara) {
  if (sPara.usNumInStreams == 0 || sPara.usNumOutStreams == 0) {
    return ZANT_FAIL(Error::BadInput, "NumInStreams %d or NumOutStreams %d is error! ulSocketId %u.",
                     sPara.usNumInStreams, sPara.usNumOutStreams, ulSocketId);
  }
  const LinkLock lock(ulSocketId);
  ZantSocketInfo& link = LinkAt(ulSocketId);
  if (TargetOf(link) >= MaxSocketNum()) {
    return ZANT_FAIL(Error::SocketIdTooLarge, "Too larger listen id(%u), max linkid is only ZANT_MAX_SOCKET_NUM(%u)!",
                     link.ulListenId, MaxSocketNum());
  }
  if (SetStreamCount(link, ZANT_SCTP_NUM_IN_STREAMS, "ZANT_SCTP_NUM_IN_STREAMS", sPara.usNumInStreams) != kSuccess) {
    return kFailure;
  }
  if (SetStreamCount(link, ZANT_SCTP_NUM_OUT_STREAMS, "ZANT_SCTP_NUM_OUT_STREAMS", sPara.usNumOutStreams) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Configuration of ZANT_SCTP_NUM_OUT_STREAMS failed, but set ZANT_SCTP_NUM_IN_STREAMS is success."
                     "Both the parameters need to be configured again");
  }
  ChangeLinkAndTarget(link, [&](ZantSocketInfo& changed) {
    changed.usInStreamNum = sPara.usNumInStreams;
    changed.usOutStreamNum = sPara.usNumOutStreams;
    changed.ulPayloadProtoId = sPara.ulPayloadProtoId;
  });
  return kSuccess;
}

uint32_t ZantSetSctpSockOpt(uint32_t ulSocketId, uint32_t ulOptType, const void* pvOptValue) {
  if (pvOptValue == nullptr) {
    return ZANT_FAIL(Error::BadParameter, "Null Parameter! ulSocketId=%u, ulOptType=%u, pvOptValue=%p.", ulSocketId,
                     ulOptType, pvOptValue);
  }
  const LinkLock lock(ulSocketId);
  ZantSocketInfo& link = LinkAt(ulSocketId);
  const uint32_t target = TargetOf(link);
  if (target >= MaxSocketNum()) {
    return ZANT_FAIL(Error::SocketIdTooLarge,
                     "Too larger listen id(%u), max linkid is only ZANT_MAX_SOCKET_NUM(%u), ulSocketId(%u)", target,
                     MaxSocketNum(), ulSocketId);
  }
  const uint32_t value = ValueAt<uint32_t>(pvOptValue);
  if (ulOptType == kSctpOptionPayloadProtoId) {
    ChangeLinkAndTarget(link, [&](ZantSocketInfo& changed) { changed.ulPayloadProtoId = value; });
    return kSuccess;
  }

  uint32_t command = kNone;
  if (ZantTliSctpSockOptMap(ulOptType, command) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Option Type Not supported, ulSocketId:%u, ulSetSocketId:%u; ulOptType:%u; pvOptValue:%p ",
                     ulSocketId, target, ulOptType, pvOptValue);
  }
  if (Control(target, command, value) != kSuccess) {
    return ZANT_FAIL(
        Error::CallFailed,
        "Call ZantIoctlSocket Fail!ulSocketId:%u;ulSetSocketId:%u; ulOptType:%u;*(ZANT_UINT32 *)pvOptValue:%u.",
        ulSocketId, target, ulOptType, value);
  }
  if (target != ulSocketId && Control(ulSocketId, command, value) != kSuccess) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantIoctlSocket Fail!ulSocketId:%u;ulOptType:%u; *(ZANT_UINT32 *)pvOptValue:%u.", ulSocketId,
               ulOptType, value);
  }
  ChangeLinkAndTarget(link, [&](ZantSocketInfo& changed) {
    if (command == ZANT_SCTP_NUM_IN_STREAMS) changed.usInStreamNum = static_cast<uint16_t>(value);
    if (command == ZANT_SCTP_NUM_OUT_STREAMS) changed.usOutStreamNum = static_cast<uint16_t>(value);
  });
  return kSuccess;
}

uint32_t ZantSetSctpAssocOpt(uint32_t ulSocketId, uint32_t ulOptType, const void* pvOptValue) {
  if (pvOptValue == nullptr) {
    return ZANT_FAIL(Error::BadParameter, "Null Parameter! ulSocketId=%u, ulOptType=%u, pvOptValue=%p.", ulSocketId,
                     ulOptType, pvOptValue);
  }
  const LinkLock lock(ulSocketId);
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  if (link.ulState != LinkState::Connected) {
    return ZANT_FAIL(Error::AssocNotEstablished,
                     "Association is Not yet Established! ulSocketId=%u, ulOptType=%u, pvOptValue=%p.", ulSocketId,
                     ulOptType, pvOptValue);
  }
  uint32_t objectType = kNone;
  if (ZantTliSctpAssocOptMap(ulOptType, objectType) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Invalid Option Type , ulSocketId:%u, ulOptType:%u; pvOptValue:%p ulObjectType:%u.", ulSocketId,
                     ulOptType, pvOptValue, objectType);
  }
  if (ulOptType == kOptionAddressPairs && ValueAt<uint32_t>(pvOptValue) > kMaxAddressPairs) {
    return ZANT_FAIL(
        Error::BadParameter,
        "No of address pair configured %u is more than max no. of address pair, ulSocketId:%u, ulOptType:%u; "
        "pvOptValue:%p ulObjectType:%u.",
        ValueAt<uint32_t>(pvOptValue), ulSocketId, ulOptType, pvOptValue, objectType);
  }
  if (Sctp().ZantTliSctpSetOption(objectType, NameObject(link, ulOptType, pvOptValue), pvOptValue) == kSuccess) {
    return kSuccess;
  }
  ZANT_ERROR(Error::CallFailed, "ZantTliSctpSetOption failed! ulSocketId=%u, ulOptType=%u, pvOptValue=%p.", ulSocketId,
             ulOptType, pvOptValue);
  return kSctpOptionRefused;
}

uint32_t ZantDiscardSctpData(uint32_t ulSocketId) {
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kDiscardRules);
  if (!link) return kFailure;
  if (link->ulState != LinkState::Connected) {
    return ZANT_FAIL(Error::BadSocket, "ulState %u not set up! ulSocketId %u", link->ulState, ulSocketId);
  }
  ZantSctpErrorInfo info;
  if (const uint32_t result = Sctp().ZantTliGetRecUserDataErrorInfo(link->ulAssocId, info); result != kSuccess) {
    return ZANT_FAIL(Error::Failure,
                     "Call ZantTliGetRecUserDataErrorInfo failure! ulRetVal %u, ulSocketId %u, ulAssocId %u", result,
                     ulSocketId, link->ulAssocId);
  }
  if (const uint32_t result = Sctp().ZantTliDiscardSctpData(link->ulAssocId, info); result != kSuccess) {
    return ZANT_FAIL(Error::Failure, "Call ZantTliDiscardSctpData failure! ulRetVal %u, ulSocketId %u, ulAssocId %u",
                     result, ulSocketId, link->ulAssocId);
  }
  return kSuccess;
}

uint32_t ZantValidateSctpSendAuxData(uint32_t ulSocketId, ZantSctpSendAuxData& sAuxData) {
  const LinkLock lock(ulSocketId);
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  if (sAuxData.ucUnorderFlag > 1) {
    ZANT_ERROR(Error::SctpBadUnorderFlag,
               "SCTP Unorder flag can be 0 or 1!!! ulLinkId(%u) ulState(%u) ulAssocId(%u) UnorderFlag(%d)", ulSocketId,
               link.ulState, link.ulAssocId, sAuxData.ucUnorderFlag);
    return kSctpBadSendData;
  }
  if (link.ulState == LinkState::Connected) {
    if (sAuxData.usStreamId < link.usActualOutStreamNum) return kSuccess;
    ZANT_ERROR(Error::SctpBadStream,
               "Invalid SCTP Stream ID!! Stream ID is greater or equal to the actual number of outstreams"
               "ulLinkId %u ulState %u ulAssocId %u StreamId(%d) ActualOutStream(%d)",
               ulSocketId, link.ulState, link.ulAssocId, sAuxData.usStreamId, link.usActualOutStreamNum);
    return kSctpBadSendData;
  }
  if (sAuxData.usStreamId != 0) {
    ZANT_WARNING(
        Error::SctpBadStream,
        "ZANT can not send SCTP DATA on non-zero stream before ESTABLISHED state. Changing the stream ID to 0!!! "
        "ulLinkId(%u) ulState(%u) ulAssocId(%u) StreamId(%d)",
        ulSocketId, link.ulState, link.ulAssocId, sAuxData.usStreamId);
    sAuxData.usStreamId = 0;
  }
  return kSuccess;
}
