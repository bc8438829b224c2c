// Adding a link to the three tables of the address hash, and taking it out again.
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/table/address_hash.h"
#include "socket/table/end_point.h"
#include "socket/table/hash/change_texts.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantHash";

// One link's key in each of the tables.
struct Keys {
  // Copies the source end point and sets its port to kNoPort, so that links whose sources differ
  // only in port share a key in the table without source ports.
  explicit Keys(const HashKey& key) : exact(key), anyPort(key.source) { anyPort.usPort = kNoPort; }

  HashKey NoSrcPort() const { return {exact.protocol, exact.socketId, anyPort, exact.destination, exact.vrfId}; }
  // Its one source address means that only the nodes of the link's first local address enter that table.
  HashKey NoSrcEndPoint() const {
    return {exact.protocol, exact.socketId, kUnassignedEndPoint, exact.destination, exact.vrfId};
  }

  HashKey exact;
  ZantSockAddr anyPort;
};

// Number of nodes the link needs, one per pair of source and destination address: 2 local and 3
// remote addresses give 6. It is 0 when either side has no address.
uint32_t PairNum(const HashKey& key) { return key.source.ucIpAddrNum * key.destination.ucIpAddrNum; }

// One array shared by all links, indexed by source and destination address. It carries node
// indices from one step to the next, so the global lock must be held from ClearScratch to the last
// use.
HashNodeArray& Scratch() { return *gpsHashNodeArray; }

void ClearScratch() {
  for (auto& row : Scratch()) row.fill(kNone);
}

void PutBackScratch(const HashKey& key) {
  ZantDbHashPutBackAllAddedHashIdx(key.source.ucIpAddrNum, key.destination.ucIpAddrNum, Scratch());
}

uint32_t CountFailure(GlobalStat counter) {
  ZantStatGlobalInfoInc(counter);
  return kFailure;
}

// Takes a node for each pair and notes it in the scratch array.
uint32_t TakeNodes(const HashKey& key) {
  // Compared before the first node is taken, so that a plain shortage leaves the idle list
  // untouched.
  if (gpZantHashIdleNode->ulIdleNodeNum < PairNum(key)) {
    return ZANT_FAIL(Error::HashPoolEmpty,
                     " ZantHashIdleNode is not enough!ulIdleNodeNum(%u), ulAllLinkNum(%u), ulSocketId(%u).",
                     gpZantHashIdleNode->ulIdleNodeNum, PairNum(key), key.socketId);
  }
  for (const AddressPair& pair : AddressPairs(key)) {
    // A reference into the scratch array, so that taking a node also notes it there. If a later
    // take fails, PutBackScratch can return those already taken.
    uint32_t& index = pair.NodeIn(Scratch());
    if (ZantDbHashGetIdleNode(index) != kSuccess) {
      PutBackScratch(key);
      return ZANT_FAIL(Error::HashNoNode, "HashNodePool Has no node! ulSocketId(%u).", key.socketId);
    }
    gpZantHashNodePool[index] = {.ulZantSocketId = key.socketId,
                                 .ulProtoType = key.protocol,
                                 .stSrcIp = pair.Source(),
                                 .stDstIp = pair.Destination(),
                                 .usSrcPort = key.source.usPort,
                                 .usDstPort = key.destination.usPort,
                                 .ulVrfID = key.vrfId};
  }
  return kSuccess;
}

// Links the nodes of the scratch array into one table. The key has been checked, so every pair has a column.
uint32_t LinkNodes(const LogSite& site, const HashTable& table, const HashKey& key, const WalkTexts& texts,
                   GlobalStat failures) {
  for (const AddressPair& pair : AddressPairs(key)) {
    ChainWalk walk(table, pair);
    // Missing means that no group matches yet, which is normal for a new link, and the node is
    // inserted all the same. With other endings the chain cannot be used. Pairs linked before that
    // stay linked here; ZantDbHashAddIdx takes them out.
    if (!walk.FindGroup() && walk.End() != WalkEnd::Missing) {
      ReportWalkError(site, walk, texts, Error::HashIndexOverflow);
      return CountFailure(failures);
    }
    walk.Insert(pair.NodeIn(Scratch()));
  }
  return kSuccess;
}

// What differs between the tables when a link is taken out. The exact table recognises the link's
// node with IsLinksNode, the two others with IsNotedNode.
struct Removal {
  const HashTable& table;
  const WalkTexts& texts;
  NodeTest isTheNode;
  GlobalStat failures;
  Error countCode;
  const char* countText;  // The nodes removed, the nodes expected, the link.
};

// The exact table comes first and tells which nodes the link has; the others must find the same ones.
bool IsNotedNode(const ZantHashNode& node, const AddressPair& pair) {
  // The distance from the start of the pool is the node's index: the node at pool + 7 matches if
  // the scratch array holds 7 for this pair.
  return &node - gpZantHashNodePool == pair.NodeIn(Scratch());
}

// Unlinks the link's nodes from one table, and notes them in the scratch array.
uint32_t UnlinkNodes(const LogSite& site, const Removal& removal, const HashKey& key) {
  // Shows after the loop whether nodes were missing: with 2 source and 3 destination addresses, 5
  // removals instead of 6 are a failure.
  uint32_t removed = 0;
  for (const AddressPair& pair : AddressPairs(key)) {
    if (pair.column == kNone) {
      ZANT_ERROR_AT(site, Error::CallFailed,
                    " invoke ZantDbHashFnv32ProtoTypeSrcDestIP failed. ulSocketId(%u), ulProtoType(%u), pstSrcIp(%p), "
                    "pstDstIp(%p). ",
                    key.socketId, key.protocol, &key.source, &key.destination);
      return CountFailure(removal.failures);
    }
    ChainWalk walk(removal.table, pair);
    if (walk.FindGroup() && walk.FindMember([&](const ZantHashNode& node) { return removal.isTheNode(node, pair); })) {
      // For the exact table this fills the entry that IsNotedNode compares with later and that
      // PutBackScratch reads. For the others it writes the same index again.
      pair.NodeIn(Scratch()) = walk.Index();
      walk.Unlink();
      ++removed;
      continue;
    }
    // After a missing node the loop goes on, so that the link's other nodes still come out. A
    // chain that is too long ends the work at once.
    ReportWalkWarning(site, walk, removal.texts);
    if (walk.End() == WalkEnd::TooLong) return CountFailure(removal.failures);
  }
  if (removed == PairNum(key)) return kSuccess;
  FailWithText(site, removal.countCode, removal.countText, removed, PairNum(key), key.socketId);
  return CountFailure(removal.failures);
}

uint32_t ZantDelExactHashIdx(const Keys& keys) {
  return UnlinkNodes(
      ZANT_SITE,
      {kExactTable, kExactRemoveTexts, IsLinksNode, GlobalStat::HashExactDelErrNum, Error::HashDeleteCount,
       "Hash Node Del Error: ulDelAddrCount = %u,ulAllLinkNum = %u, ulSocketId(%u)"},
      keys.exact);
}

uint32_t ZantDelNoSrcPortHashIdx(const Keys& keys) {
  return UnlinkNodes(
      ZANT_SITE,
      {kNoSrcPortTable, kNoSrcPortRemoveTexts, IsNotedNode, GlobalStat::HashNspDelErrNum, Error::HashNoSrcDeleteCount,
       "DelNoSrcPortHashIdx Error: ulDelNodeCount = %u, ulAllLinkNum = %u!, ulSocketId(%u)"},
      keys.NoSrcPort());
}

uint32_t ZantDelNoSrcEndPointHashIdx(const Keys& keys) {
  return UnlinkNodes(ZANT_SITE,
                     {kNoSrcEndPointTable, kNoSrcEndPointRemoveTexts, IsNotedNode, GlobalStat::HashNseDelErrNum,
                      Error::HashNoSrcDeleteCount,
                      "DelNoSrcEndPointHahIdx Error! ulDelNodeCount = %u, ulAllLinkNum = %u, ulSocketId(%u)"},
                     keys.NoSrcEndPoint());
}

uint32_t ZantDbHashExactAddHashIdx(const Keys& keys) {
  return LinkNodes(ZANT_SITE, kExactTable, keys.exact, kExactAddTexts, GlobalStat::HashExactAddErrNum);
}

uint32_t ZantDbHashAddUnAssignSrcPortIdx(const Keys& keys) {
  return LinkNodes(ZANT_SITE, kNoSrcPortTable, keys.NoSrcPort(), kNoSrcPortAddTexts, GlobalStat::HashNspAddErrNum);
}

uint32_t ZantDbHashAddUnAssignSrcEndPointIdx(const Keys& keys) {
  return LinkNodes(ZANT_SITE, kNoSrcEndPointTable, keys.NoSrcEndPoint(), kNoSrcEndPointAddTexts,
                   GlobalStat::HashNseAddErrNum);
}

struct Step {
  uint32_t (*add)(const Keys&);
  uint32_t (*remove)(const Keys&);
  Error removeCode;
  const char* removeText;
};

// The exact table must stay first, because its removal fills the scratch array that the other two
// removals search with. Adding and removing for one table share a row, so the undo loop can reuse
// the step number.
constexpr Step kSteps[] = {
    {ZantDbHashExactAddHashIdx, ZantDelExactHashIdx, Error::HashDeleteExact,
     "call ZantDelExactHashIdx Failure! ulProtoType(%u), ulSocketId(%u)"},
    {ZantDbHashAddUnAssignSrcPortIdx, ZantDelNoSrcPortHashIdx, Error::HashDeleteNoSrcPort,
     "Call ZantDelNoSrcPortHashIdx Failure! ulProtoType(%u), ulSocketId(%u)"},
    {ZantDbHashAddUnAssignSrcEndPointIdx, ZantDelNoSrcEndPointHashIdx, Error::HashDeleteNoSrcEndPoint,
     "call ZantDelNoSrcEndPointHashIdx failure! ulProtoType(%u), ulSocketId(%u)"},
};

// A link that failed before it was added, or whose end points went to another link, has none.
bool HasKeyableCounts(const HashKey& key) {
  const uint8_t sources = key.source.ucIpAddrNum;
  const uint8_t destinations = key.destination.ucIpAddrNum;
  if (key.protocol == Protocol::Sctp) {
    // SCTP end points may have several addresses. A nonzero product means that neither count is 0,
    // and the upper bounds matter because the counts limit indices into the scratch array.
    if (PairNum(key) != 0 && sources <= kMaxIpAddrNum && destinations <= kMaxIpAddrNum) return true;
    ZANT_WARNING(Error::HashBadAddressCount,
                 "Ip Addr num is invalid! ulSocketId(%u), SrcIpAddrNum = %u,DstIpAddrNum = %u", key.socketId, sources,
                 destinations);
  } else {
    // A product of 1 is possible only for 1 and 1, so one test covers both sides.
    if (PairNum(key) == 1) return true;
    ZANT_WARNING(Error::BadInput,
                 " TCP Or UDP: ucIpAddrNum is Error! ulSocketId(%u), ulProtoType(%u), stSrcIp.ucIpAddrNum(%d), "
                 "stDstIp.ucIpAddrNum(%d).",
                 key.socketId, key.protocol, sources, destinations);
  }
  return false;
}

}  // namespace

uint32_t ZantDbHashAddIdx(Protocol ulProtoType, uint32_t ulSocketId, const ZantSockAddr& stSrcIp,
                          const ZantSockAddr* pstDstIp, uint32_t ulVrfID) {
  ZANT_TRACE(Db, "In ZantDbHashAddIdx:ulProtoType = %u, ulSocketId = %u, ulVrfID = %u", ulProtoType, ulSocketId,
             ulVrfID);
  if (CheckHashExists(ZANT_SITE) != kSuccess) return kFailure;
  const GlobalLock lock;
  NoteHashChange();
  if (ulSocketId >= HashPoolSize()) {
    return ZANT_FAIL(Error::BadSocket, " SU_INPUT_ERROR: ulSocketId %u is bigger than ZANT_MAX_HASH_NODE_NUM!",
                     ulSocketId);
  }
  if (!ZantDbCheckProtoTypeSrcDstIpIsValid(ulProtoType, &stSrcIp, pstDstIp)) {
    return ZANT_FAIL(Error::BadSocket, "Call ZantDbCheckProtoTypeSrcDstIpIsValid() failure");
  }

  const Keys keys({ulProtoType, ulSocketId, stSrcIp, pstDstIp != nullptr ? *pstDstIp : kUnassignedEndPoint, ulVrfID});
  // The array still holds the indices of the link handled before, which a failing TakeNodes would
  // otherwise put back.
  ClearScratch();
  if (TakeNodes(keys.exact) != kSuccess) return CountFailure(GlobalStat::HashExactAddErrNum);
  for (size_t step = 0; step < std::size(kSteps); ++step) {
    if (kSteps[step].add(keys) == kSuccess) continue;
    // Undoing includes the failed step, which may have linked some pairs, and runs backwards: a
    // failure at step 1 removes at 1, then at 0. The nodes go back to the idle list after that,
    // when they have been unlinked.
    for (size_t undo = step + 1; undo-- > 0;) kSteps[undo].remove(keys);
    PutBackScratch(keys.exact);
    return kFailure;
  }
  return kSuccess;
}

// Rebuilds the key from the link's stored data, so it must run while the addresses, ports and VRF
// are still those the link was added with. Otherwise the pairs hash to other places and the nodes
// are not found.
uint32_t ZantDbHashDelIdx(uint32_t ulSocketId) {
  ZANT_TRACE(Db, "In ZantDbHashDelIdx:ulSocketId = %u", ulSocketId);
  if (CheckHashExists(ZANT_SITE) != kSuccess) return kFailure;
  const GlobalLock lock;
  NoteHashChange();
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  const Protocol protocol = link.ulTlProtocolType;
  if (!IsKnown(protocol)) {
    return ZANT_FAIL(Error::BadProtocol, "Protocol type is invalid: %u , ulSocketId(%u)", protocol, ulSocketId);
  }
  // UDP has a peer once its connection mode is set, other protocols unless the link listens.
  // Without one, the key gets the same unassigned end point that ZantDbHashAddIdx uses for a null
  // destination.
  const bool hasPeer = protocol == Protocol::Udp ? link.ucUdpConnMode != 0 : link.ucListenFlag == 0;
  const Keys keys(
      {protocol, ulSocketId, link.sLocalAddr, hasPeer ? link.sRemoteAddr : kUnassignedEndPoint, link.ulVrfID});
  if (!HasKeyableCounts(keys.exact)) return kFailure;

  ClearScratch();
  for (const Step& step : kSteps) {
    // Returning here keeps the nodes off the idle list: one that may still hang in a chain must
    // not be handed to another link.
    if (step.remove(keys) != kSuccess) {
      return FailWithText(ZANT_SITE, step.removeCode, step.removeText, protocol, ulSocketId);
    }
  }
  PutBackScratch(keys.exact);
  return kSuccess;
}
