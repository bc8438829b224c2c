// The index from addresses to links. A link can be found by both its end points, by all but its local port, or by its
// remote end point alone. Adding, removing and finding take the global lock.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

// Creation frees what it has allocated when it fails. Initialisation empties the hash, whatever links exist.
uint32_t ZantDbHashCreateTbl();
uint32_t ZantDbHashInit();
uint32_t ZantHashReset(uint32_t ulLevel);
uint32_t ZantDbHashDestroyTbl();

// A listener and a connectionless socket have no remote end point.
uint32_t ZantDbHashAddIdx(zant::Protocol ulProtoType, uint32_t ulSocketId, const ZantSockAddr& stSrcIp,
                          const ZantSockAddr* pstDstIp, uint32_t ulVrfID);

// The link's record must still hold the protocol, end points and VRF id with which it was added.
uint32_t ZantDbHashDelIdx(uint32_t ulSocketId);

// With a whole local end point it finds one link and needs room for one. With a local port of zant::kNoPort, without a
// local end point, or without either end point it finds all that match. `ulLinkIdNum` is the array's capacity, and then
// the number found, which may be larger. Finding nothing is a failure without a code.
uint32_t ZantDbHashFindSocketId(zant::Protocol ulProtoType, const ZantSockAddr* pstSrcIp, const ZantSockAddr* pstDstIp,
                                uint32_t ulVrfID, uint32_t& ulLinkIdNum, ZantLinkIdInfo* psLinkIdInfo);

// Changes whenever the hash may have changed: as long as it reads the same, a lookup gives the same answer as before.
// It is read without the global lock, so a reader takes it before a lookup whose answer it keeps.
uint64_t ZantDbHashVersion();
