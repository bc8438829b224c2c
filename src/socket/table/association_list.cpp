#include "socket/table/association_list.h"

#include <algorithm>

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

uint32_t KeyOf(Protocol protocol, uint32_t assocId) {
  return protocol == Protocol::Sctp ? assocId : assocId | kSocketKeyBit;
}

ZantDbAssocEntry* End() { return gpsZantDbSocketList + gsZantDbSocketGlobal.ulAssocNum; }

// Where the key is, or would belong.
ZantDbAssocEntry* PlaceOf(uint32_t key) {
  return std::ranges::lower_bound(gpsZantDbSocketList, End(), key, {}, &ZantDbAssocEntry::ulAssocKey);
}

ZantDbAssocEntry* Find(Protocol protocol, uint32_t assocId) {
  const uint32_t key = KeyOf(protocol, assocId);
  ZantDbAssocEntry* entry = PlaceOf(key);
  return entry != End() && entry->ulAssocKey == key ? entry : nullptr;
}

}  // namespace

void ZantDbAddAssocList(Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulSocketId) {
  const GlobalLock lock;
  if (gsZantDbSocketGlobal.ulAssocNum >= MaxSocketNum()) {
    return ZANT_ERROR(Error::SocketIdTooLarge,
                      "Too large AssocNum.ZANT_MAX_SOCKET_NUM(%u);gsZantDbSocketGlobal.ulAssocNum(%u).", MaxSocketNum(),
                      gsZantDbSocketGlobal.ulAssocNum);
  }
  if (!IsKnown(ulTlProtocolType)) return ZANT_ERROR(Error::BadInput, "ulTlProtocolType(%u)", ulTlProtocolType);
  if (ulAssocId == kNone) return ZANT_ERROR(Error::BadInput, "ulAssocId (%u).", ulAssocId);

  const uint32_t key = KeyOf(ulTlProtocolType, ulAssocId);
  if (const ZantDbAssocEntry* listed = Find(ulTlProtocolType, ulAssocId)) {
    ZANT_WARNING(Error::BadInput, "Add Failure!i %u:ulProtoType: %u,ulAssocId:%x, ulSocketId:%u ",
                 static_cast<uint32_t>(listed - gpsZantDbSocketList + 1), ulTlProtocolType, key, listed->ulSocketId);
    return ZantDbModAssocList(ulTlProtocolType, ulAssocId, ulSocketId);
  }
  ZantDbAssocEntry* place = PlaceOf(key);
  std::move_backward(place, End(), End() + 1);
  *place = {ulSocketId, key};
  ++gsZantDbSocketGlobal.ulAssocNum;
}

void ZantDbDelAssocList(Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulSocketId) {
  const GlobalLock lock;
  ZantDbAssocEntry* entry = Find(ulTlProtocolType, ulAssocId);
  if (entry == nullptr || entry->ulSocketId != ulSocketId) return;
  *std::move(entry + 1, End(), entry) = {};
  --gsZantDbSocketGlobal.ulAssocNum;
}

void ZantDbModAssocList(Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulNewSocketId) {
  const GlobalLock lock;
  if (ZantDbAssocEntry* entry = Find(ulTlProtocolType, ulAssocId)) entry->ulSocketId = ulNewSocketId;
}

uint32_t ZantDbGetSocketIdFromAssocId(Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t& ulSocketId) {
  const GlobalLock lock;
  if (gsZantDbSocketGlobal.ulAssocNum == 0) {
    return ZANT_FAIL(Error::AssocNotFound, "gsZantDbSocketGlobal.ulAssocNum==0.");
  }
  const ZantDbAssocEntry* entry = Find(ulTlProtocolType, ulAssocId);
  ulSocketId = entry != nullptr ? entry->ulSocketId : kNone;
  if (entry != nullptr) return kSuccess;
  ZantStatGlobalInfoInc(GlobalStat::FindLinkIdFailNum);
  return ZANT_FAIL(Error::AssocNotFound, "Can not get socket id from assoc_id.ulTlProtocolType(%u);ulAssocId(%u).",
                   ulTlProtocolType, ulAssocId);
}
