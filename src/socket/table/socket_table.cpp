/*
 * Hands out link records, takes them back and answers simple queries about links and users.
 * Allocation takes an id from the free list, resets the record under its link lock and marks it
 * live; release undoes this, with the id going back last. Where both locks are needed, the link's
 * lock comes before the global lock. The global lock covers the free list and the allocation
 * count, which all links share.
 */
#include "socket/table/socket_table.h"

#include <utility>

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/table/address_hash.h"
#include "socket/table/id_list.h"
#include "socket/table/live_links.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

// Takes the id and counts it in one locked step. The lock is dropped on return, before
// ZantDbAllocSocket asks for the link's lock.
uint32_t TakeFreeId(uint32_t& id) {
  const GlobalLock lock;
  if (gsZantDbSocketGlobal.ulAssocNum >= MaxSocketNum()) {
    return ZANT_FAIL(Error::BadSocket,
                     "Too large AssocNum!ZANT_MAX_SOCKET_NUM(%u);gsZantDbSocketGlobal.ulAssocNum(%u).", MaxSocketNum(),
                     gsZantDbSocketGlobal.ulAssocNum);
  }
  void* record = nullptr;
  if (ZantDbLstmGetFreeElement(*gpsZantDbSocketIdList, record, id) != kSuccess) {
    return ZANT_FAIL(Error::SocketIdsUsedUp, "Zant socket id resource is used up!");
  }
  ++gsZantDbSocketGlobal.ulAllocSocketNum;
  return kSuccess;
}

// Lowers the global counters that describe a link of this kind.
void Uncount(const ZantSocketInfo& link) {
  const bool connected = link.ulState == LinkState::Connected;
  const ConnectType type = link.ucConnectType;
  // The role counters come first, one branch per link; the Est counters fall only if the link was
  // still Connected when it was released.
  if (type == ConnectType::Client) {
    ZantStatGlobalInfoDec(GlobalStat::ClientNum);
    if (connected) ZantStatGlobalInfoDec(GlobalStat::EstCltNum);
  } else if (type != ConnectType::None && link.ucListenFlag) {
    // Tested ahead of the plain Server case: a listener of type Server lowers ServerNum, an
    // accepted link of the same type SrvAcceptNum.
    ZantStatGlobalInfoDec(GlobalStat::ServerNum);
  } else if (type == ConnectType::Server) {
    ZantStatGlobalInfoDec(GlobalStat::SrvAcceptNum);
  } else if (type == ConnectType::ServerConnect) {
    ZantStatGlobalInfoDec(GlobalStat::SrvConnNum);
    if (connected) ZantStatGlobalInfoDec(GlobalStat::EstSrvConnNum);
  }

  // The transport counters do not depend on the role. A Connected TCP client therefore lowers
  // ClientNum, EstCltNum and TcpLinkNum, while a link of type None lowers its transport counter
  // alone.
  if (link.ulTlProtocolType == Protocol::Tcp) ZantStatGlobalInfoDec(GlobalStat::TcpLinkNum);
  if (link.ulTlProtocolType == Protocol::Udp) ZantStatGlobalInfoDec(GlobalStat::UdpLinkNum);
  if (link.ulTlProtocolType == Protocol::Sctp) ZantStatGlobalInfoDec(GlobalStat::SctpAssocNum);
}

}  // namespace

uint32_t zant::CheckSocketId(const LogSite& site, uint32_t id) {
  // With a table of 1024 records, 1023 passes and 1024 fails. kNone, being all-ones, fails as
  // well.
  if (id < MaxSocketNum()) return kSuccess;
  return ZANT_FAIL_AT(site, Error::SocketIdTooLarge, "Too large socket id!ulSocketId(%u);ZANT_MAX_SOCKET_NUM(%u).", id,
                      MaxSocketNum());
}

void ZantDbInitSocketInfo(uint32_t ulSocketId) {
  // Searches such as FindLink read the records under the global lock alone, so the reset must hold
  // it even though the link's lock is taken.
  const GlobalLock lock;
  LinkAt(ulSocketId) = {};
}

uint32_t ZantDbAllocSocket(uint32_t& ulSocketId, ZantSocketInfo*& psSock, Protocol ulTlProtocolType) {
  ulSocketId = kNone;
  psSock = nullptr;
  if (TakeFreeId(ulSocketId) != kSuccess) {
    ZantStatGlobalInfoInc(GlobalStat::AllocLinkIdFailNum);
    return kFailure;
  }

  // Whoever released the record, or still names its old link, may hold its lock.
  const LinkLock lock(ulSocketId);
  // The reset wipes the whole record, so it must come before the fields below are set.
  ZantDbInitSocketInfo(ulSocketId);
  psSock = &LinkAt(ulSocketId);
  psSock->ulSocketId = ulSocketId;
  psSock->ulState = LinkState::Allocated;
  psSock->ucIsValid = 1;
  // Marked once the record is reset and valid, so that a walk over the bits is not led to the old
  // contents.
  ZantMarkLinkLive(ulSocketId);
  ZantStatGlobalInfoInc(GlobalStat::LinkIdDbAllocNum);
  // Uncount lowers this by the record's ulTlProtocolType, which is not set here.
  if (ulTlProtocolType == Protocol::Sctp) ZantStatGlobalInfoInc(GlobalStat::SctpAssocNum);
  return kSuccess;
}

uint32_t ZantDbFreeSocket(uint32_t ulSocketId) {
  if (CheckSocketId(ZANT_SITE, ulSocketId) != kSuccess) return kFailure;
  ZantSocketInfo& link = LinkAt(ulSocketId);
  // A second release ends here with success, so no counter falls twice and the id does not enter
  // the free list twice.
  if (link.ucIsValid != 1) return kSuccess;

  link.ucClosingFlag = 1;
  // A failure here is only logged; the release goes on, or the record would be lost to the table.
  if (ZantDbHashDelIdx(ulSocketId) != kSuccess) {
    ZANT_WARNING(Error::CallFailed, "Call ZantDbHashDelIdx Fail!ulSocketId(%u).", ulSocketId);
  }
  ZantFreeLinkSndRcvBuffer(ulSocketId);
  link.ucIsValid = 0;
  link.ulSocketId = kNone;
  link.ulAppConnectId = kNone;
  link.ulSuApplicationId = kNone;
  link.ulAssocId = kNone;
  link.ulShrAssocId = kNone;
  // Needs the state, type, listen flag and protocol, which the lines above leave alone. It must
  // run before the id goes back, since the next owner resets them.
  Uncount(link);
  ZantStatGlobalInfoInc(GlobalStat::LinkIdDbFreeNum);
  ZantStatisticClear(false, true, ulSocketId);

  const GlobalLock lock;
  ZantMarkLinkFree(ulSocketId);
  --gsZantDbSocketGlobal.ulAllocSocketNum;
  // From here on TakeFreeId may hand the id out again, but ZantDbAllocSocket then waits for the
  // link's lock, which our caller still holds.
  ZantDbLstmFreeElement(*gpsZantDbSocketIdList, ulSocketId);
  return kSuccess;
}

uint32_t ZantDbSocketIdIsValid(uint32_t ulSocketId, bool& bExist) {
  const uint32_t result = CheckSocketId(ZANT_SITE, ulSocketId);
  // The range is checked before the record is read. A free record inside the table gives kSuccess
  // with bExist false, so callers must look at both.
  bExist = result == kSuccess && IsInUse(LinkAt(ulSocketId));
  return result;
}

ZantAppUserInfo* ZantDbGetAppUserInfo(uint32_t ulSuAppId) {
  // The range test must come first, because IsRegistered indexes the user array without one.
  if (ulSuAppId >= MaxUserNum()) {
    ZANT_ERROR(Error::NullPointer, "Too large app user ID!ulSuAppId(%u) >= ZANT_MAX_APP_USER_NUM(%u)", ulSuAppId,
               MaxUserNum());
    return nullptr;
  }
  ZantAppUserInfo& user = gpsZantDbAppUser[ulSuAppId];
  if (IsRegistered(ulSuAppId)) return &user;
  ZANT_ERROR(Error::InvalidRecord,
             "User app INVALID!psAppUser->ucIsValid(%d);psAppUser->ulSuApplicationId(%u);ulSuAppId(%u).",
             user.ucIsValid, user.ulSuApplicationId, ulSuAppId);
  return nullptr;
}

uint32_t ZantDbGetLinkInfo(uint32_t ulSocketId, ZantLinkIdInfo& sLinkIdInfo) {
  if (ulSocketId >= MaxSocketNum()) {
    return ZANT_FAIL(Error::BadUserId,
                     "Too larger link id ulSocketId(%u) >= ZANT_MAX_SOCKET_NUM(%u); OR psLinkIdInfo(%p) is NULL!",
                     ulSocketId, MaxSocketNum(), &sLinkIdInfo);
  }
  // Does not ask whether the link is in use: a released record still succeeds, with kNone as its
  // ulAppConnectId.
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  sLinkIdInfo = {link.ulAppConnectId, ulSocketId, link.ulLinkEstTime};
  return kSuccess;
}

uint32_t ZantDbInquireAllValidSockInfo(uint32_t& ulSockNum, ZantLinkIdInfo* psLinkIdInfo) {
  if (psLinkIdInfo == nullptr) {
    return ZANT_FAIL(Error::BadUserId, "(ZANT_NULL == pulSockNum:%p) OR (ZANT_NULL == psLinkIdInfo:%p).", &ulSockNum,
                     psLinkIdInfo);
  }
  // With room for 2 and 5 links in use, two entries are written and ulSockNum ends at 5. A
  // capacity of 0 just counts.
  const uint32_t capacity = std::exchange(ulSockNum, 0);
  for (const ZantSocketInfo& link : AllLinks()) {
    if (!IsInUse(link)) continue;
    if (ulSockNum < capacity) ZantDbGetLinkInfo(IdOf(link), psLinkIdInfo[ulSockNum]);
    ++ulSockNum;
  }
  return kSuccess;
}
