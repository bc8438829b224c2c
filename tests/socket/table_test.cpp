/*
 * Checks the bookkeeping behind the links: the queue of ids, the comparison of end points and
 * associations, the link lists, and the hash that finds links by address. Tests that need links
 * mostly use bare table records with invented addresses; only the last two make real connections.
 * The ids of the bare records are kept in a set, which is both the model the hash is checked
 * against and the list of what to free.
 */
#include <algorithm>
#include <random>
#include <set>

#include "socket/core/lock.h"
#include "socket/socket_fixture.h"
#include "socket/table/address_hash.h"
#include "socket/table/association_list.h"
#include "socket/table/end_point.h"
#include "socket/table/hash/chains.h"
#include "socket/table/link_list.h"
#include "socket/table/server_links.h"
#include "socket/table/socket_table.h"

namespace {

using namespace zant;
using testing::ElementsAre;
using testing::HasSubstr;

// IPv4 addresses are given as their one word. Nothing here opens a socket on them.
ZantSockAddr EndPoint(uint16_t port, std::initializer_list<uint32_t> addresses) {
  ZantSockAddr endPoint{port};
  for (const uint32_t address : addresses) endPoint.sIpAddr[endPoint.ucIpAddrNum++].ulIpV6Addr[0] = address;
  return endPoint;
}

class SocketTable : public SocketTest {
 protected:
  void SetUp() override {
    setup.beforeAlloc = [] { Options().ucCreateConnectedSocketList = 1; };
    Start();
  }

  void TearDown() override {
    // Free erases from bare_, so the loop runs over a copy. These records must go before the base
    // class compares the counters with the table and shuts the component down.
    for (uint32_t id : std::set(bare_)) Free(id);
    SocketTest::TearDown();
  }

  // A record without a socket.
  uint32_t Allocate(Protocol protocol = Protocol::Tcp) {
    uint32_t id = kNone;
    ZantSocketInfo* link = nullptr;
    if (ZantDbAllocSocket(id, link, protocol) != kSuccess) return id;
    link->ulTlProtocolType = protocol;
    link->ulSuApplicationId = user;
    bare_.insert(id);
    return id;
  }

  uint32_t Add(Protocol protocol, const ZantSockAddr& local, const ZantSockAddr& remote) {
    // There must be a free record, as the id is used as an index at once. The record keeps the
    // addresses as well, so a test can compare a lookup with a plain scan.
    const uint32_t id = Allocate(protocol);
    LinkAt(id).sLocalAddr = local;
    LinkAt(id).sRemoteAddr = remote;
    LinkAt(id).ucUdpConnMode = 1;
    EXPECT_EQ(ZantDbHashAddIdx(protocol, id, local, &remote, kNone), kSuccess);
    return id;
  }

  void Free(uint32_t id) {
    const LinkLock lock(id);
    ZantDbFreeSocket(id);
    bare_.erase(id);
  }

  static std::vector<uint32_t> Find(Protocol protocol, const ZantSockAddr* local, const ZantSockAddr* remote) {
    // count goes in as the room and comes out as the number of matches, which may be larger than
    // the room. Space for every link keeps the loop below within found.
    std::vector<Link> found(MaxSocketNum());
    uint32_t count = MaxSocketNum();
    ZantDbHashFindSocketId(protocol, local, remote, kNone, count, found.data());
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i) ids.push_back(found[i].ulSocketId);
    return ids;
  }

  std::set<uint32_t> bare_;
};

TEST_F(SocketTable, AReleasedIdGoesToTheBackOfTheQueue) {
  for (uint32_t id : {0, 1, 2}) EXPECT_EQ(Allocate(), id);
  Free(1);
  // The second release must change nothing. If it queued the id again, 1 would come out twice
  // below and the table would not be full when expected.
  Free(1);
  for (uint32_t id = 3; id < MaxSocketNum(); ++id) EXPECT_EQ(Allocate(), id);
  EXPECT_EQ(Allocate(), 1U);
  EXPECT_EQ(Allocate(), kNone);
  EXPECT_EQ(ErrorWord(), Error::SocketIdsUsedUp);
  EXPECT_EQ(Counter(GlobalStat::AllocLinkIdFailNum), 1U);
}

TEST_F(SocketTable, EndPointsCompareByPortAndSetOfAddresses) {
  const std::tuple<ZantSockAddr, Overlap, uint8_t> cases[] = {
      {EndPoint(5060, {2, 1}), Overlap::Identical, 2},  {EndPoint(5060, {1}), Overlap::Partial, 1},
      {EndPoint(5060, {1, 2, 3}), Overlap::Partial, 2}, {EndPoint(5060, {3, 4}), Overlap::Disjoint, 0},
      {EndPoint(5061, {1, 2}), Overlap::Disjoint, 0},
  };
  for (const auto& [other, overlap, expectedShared] : cases) {
    uint8_t shared = 9;
    EXPECT_EQ(ZantDbCompareEndPoint(EndPoint(5060, {1, 2}), other, shared), overlap);
    EXPECT_EQ(shared, expectedShared);
    EXPECT_EQ(ZantDbEndPointIsSame(EndPoint(5060, {1, 2}), other), overlap == Overlap::Identical);
  }
  EXPECT_FALSE(ZantDbEndPointIsValid(false, EndPoint(5060, {1, 1})));
  EXPECT_FALSE(ZantDbEndPointIsValid(false, EndPoint(5060, {})));
  EXPECT_FALSE(ZantDbEndPointIsValid(true, EndPoint(kNoPort, {1})));
  EXPECT_TRUE(ZantDbEndPointIsValid(false, EndPoint(kNoPort, {1})));
}

TEST_F(SocketTable, AssociationsCollideByTheirServerEndFirst) {
  const ZantSockAddr server = EndPoint(1, {1, 2}), halfServer = EndPoint(1, {2});
  const ZantSockAddr client = EndPoint(2, {3, 4}), halfClient = EndPoint(2, {4}), stranger = EndPoint(2, {5});
  // Each row is compared with a true Sctp association of server and client, numbered 7. A server
  // end shared only in part collides even with a strange client and another number; with the same
  // server end it takes a shared client address and the same number.
  const std::pair<ZantAssociation, Error> cases[] = {
      {{true, Protocol::Sctp, server, halfClient, 7}, Error::CallFailed},
      {{true, Protocol::Sctp, server, halfClient, 8}, Error::None},
      {{true, Protocol::Sctp, server, stranger, 7}, Error::None},
      {{true, Protocol::Sctp, halfServer, stranger, 8}, Error::AddressesOverlap},
      {{true, Protocol::Tcp, server, client, 7}, Error::None},
      {{false, Protocol::Sctp, server, halfClient, 7}, Error::CallFailed},
      {{false, Protocol::Sctp, halfServer, client, 7}, Error::None},
  };
  for (const auto& [other, error] : cases) {
    ZantSetErrorCode(Error::None);
    EXPECT_EQ(ZantDbCompareAssociation({true, Protocol::Sctp, server, client, 7}, other), error != Error::None);
    EXPECT_EQ(ErrorWord(), error);
  }
}

TEST_F(SocketTable, TheAssociationListKeepsSocketsAndSctpAssociationsApart) {
  const auto linkOf = [](Protocol protocol, uint32_t assocId) {
    uint32_t id = kNone;
    ZantDbGetSocketIdFromAssocId(protocol, assocId, id);
    return id;
  };
  ZantDbAddAssocList(Protocol::Tcp, 9, 1);
  ZantDbAddAssocList(Protocol::Sctp, 9, 2);
  ZantDbAddAssocList(Protocol::Udp, 5, 3);
  ZantDbAddAssocList(Protocol::Udp, 9, 4);
  // Tcp 9 and Udp 9 both stand in the list now, for links 1 and 4. Removing link 1 must leave the
  // other, and as the two protocols share their numbers, a lookup for Tcp 9 then finds 4. Sctp 9
  // is separate and stays 2.
  ZantDbDelAssocList(Protocol::Tcp, 9, 1);
  EXPECT_EQ(gsZantDbSocketGlobal.ulAssocNum, 3U);
  ZantDbDelAssocList(Protocol::Udp, 5, 3);
  EXPECT_THAT((std::array{linkOf(Protocol::Tcp, 9), linkOf(Protocol::Sctp, 9), linkOf(Protocol::Udp, 5)}),
              ElementsAre(4, 2, kNone));
}

TEST_F(SocketTable, ALinkListStaysWholeWhicheverLinkLeaves) {
  ZantLinkList& list = gstZantConnSocketList;
  for (int i = 0; i < 4; ++i) ZantAddToLinkList(list, Allocate());
  EXPECT_EQ(ZantAddToLinkList(list, 2), kFailure);
  EXPECT_EQ(ZantAddToLinkList(list, 4), kFailure);
  EXPECT_THAT(ListedLinks(list), ElementsAre(3, 2, 1, 0));
  // Taken out are one from the middle, the same one again, which succeeds without effect, then the
  // tail and the head.
  for (uint32_t id : {2, 2, 0, 3}) EXPECT_EQ(ZantDeleteFromLinkList(list, id), kSuccess);
  EXPECT_THAT(ListedLinks(list), ElementsAre(1));
}

TEST_F(SocketTable, TheHashFunctionsGiveTheKnownRowsAndColumns) {
  EXPECT_EQ(ZantDbHashFnv32SrcDestPort(5060, 5060, kNone), 77U);
  EXPECT_EQ(ZantDbHashFnv32SrcDestPort(5061, 443, 0), 10U);
  EXPECT_EQ(ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol::Udp, {0, {1}}, {0, {2}}), 87U);
  EXPECT_EQ(ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol::Sctp, {1, {1, 2, 3, 4}}, {1, {5, 6, 7, 8}}), 785U);
  EXPECT_EQ(ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol{0}, {}, {}), kNone);
}

TEST_F(SocketTable, ALookupCountsLinksBeyondItsRoomAndEachLinkOnce) {
  const ZantSockAddr remote = EndPoint(9, {7, 8, 9});
  for (uint16_t port : {1, 2, 3}) Add(Protocol::Sctp, EndPoint(port, {1, 2}), remote);
  // A link takes one node for every pair of a local and a remote address: 3 links with 2 times 3
  // pairs use 18 nodes, which leaves 14 of 32.
  EXPECT_EQ(gpZantHashIdleNode->ulIdleNodeNum, MaxSocketNum() - 18);
  const ZantSockAddr anyPort = EndPoint(kNoPort, {1, 2});
  EXPECT_THAT(Find(Protocol::Sctp, &anyPort, &remote), ElementsAre(0, 2, 1));

  const ZantSockAddr oneAddress = EndPoint(9, {8});
  Link first;
  // There is room for one link but three match, and the count tells all three. Each has two nodes
  // for address 8, one per local address, yet counts once.
  uint32_t count = 1;
  EXPECT_EQ(ZantDbHashFindSocketId(Protocol::Sctp, nullptr, &oneAddress, kNone, count, &first), kSuccess);
  EXPECT_EQ(count, 3U);

  const ZantSockAddr large = EndPoint(4, {1, 2, 3, 4});
  // 4 times 4 pairs need 16 nodes and only 14 are idle. The add fails and must give back what it
  // had taken, as the last line checks.
  EXPECT_EQ(ZantDbHashAddIdx(Protocol::Sctp, 5, large, &large, kNone), kFailure);
  EXPECT_EQ(ErrorWord(), Error::HashPoolEmpty);
  EXPECT_EQ(gpZantHashIdleNode->ulIdleNodeNum, MaxSocketNum() - 18);
}

// Ports and addresses are picked to share entries, so that groups form on every level of every table.
TEST_F(SocketTable, TheHashAgreesWithAScanWhileCollidingLinksComeAndGo) {
  const auto colliding = [](auto placeOf) {
    std::vector<uint16_t> values;
    for (uint16_t value = 1; values.size() < 3; ++value) {
      if (placeOf(value) == placeOf(1)) values.push_back(value);
    }
    return values;
  };
  std::mt19937 random(1);
  for (const bool exact : {true, false}) {
    const ZantIpAddr source{0, {exact ? 1 : kNone}};
    const auto ports =
        colliding([&](uint16_t port) { return ZantDbHashFnv32SrcDestPort(exact ? 1 : kNoPort, port, kNone); });
    const auto hosts = colliding([&](uint32_t host) {
      return ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol::Tcp, source, {0, {host}});
    });
    for (int round = 0; round < 1500; ++round) {
      ZantSockAddr local = EndPoint(1 + random() % 2, {source.ulIpV6Addr[0]});
      const ZantSockAddr remote = EndPoint(ports[random() % 3], {hosts[random() % 3]});
      // The fuller the table, the likelier a removal: with 8 of 32 in use, one round in four. An
      // empty table always adds and a full one always removes, so Add finds a free record and the
      // pick below has a set to choose from.
      if (random() % MaxSocketNum() < bare_.size()) {
        Free(*std::next(bare_.begin(), random() % bare_.size()));
      } else {
        Add(Protocol::Tcp, local, remote);
      }

      std::vector<uint32_t> toRemote, sameBoth;
      for (const uint32_t id : bare_) {
        if (!ZantDbEndPointIsSame(LinkAt(id).sRemoteAddr, remote)) continue;
        toRemote.push_back(id);
        if (LinkAt(id).sLocalAddr.usPort == local.usPort) sameBoth.push_back(id);
      }
      const std::vector<uint32_t> one = Find(Protocol::Tcp, &local, &remote);
      // Several links may have the same two ends, but a lookup that names both gives just one of
      // them. Without a local port it gives every link to the remote, in any order.
      ASSERT_EQ(one.size(), sameBoth.empty() ? 0U : 1U);
      ASSERT_THAT(one, testing::IsSubsetOf(sameBoth));
      local.usPort = kNoPort;
      ASSERT_THAT(Find(Protocol::Tcp, &local, &remote), testing::UnorderedElementsAreArray(toRemote));
      ASSERT_THAT(Find(Protocol::Tcp, nullptr, &remote), testing::UnorderedElementsAreArray(toRemote));
      ASSERT_EQ(gpZantHashIdleNode->ulIdleNodeNum, MaxSocketNum() - bare_.size());
    }
    for (uint32_t id : std::set(bare_)) Free(id);
  }
  EXPECT_EQ(ErrorWord(), Error::None);
}

TEST_F(SocketTable, ABrokenChainFailsTheOperationAndAnAddIsUndone) {
  const ZantSockAddr local = EndPoint(1, {1}), remote = EndPoint(2, {2});
  Add(Protocol::Tcp, local, remote);
  // Makes the first node its own successor. The lookup must notice the ring and fail instead of
  // going round for ever; the chain is mended afterwards so that later steps can walk it.
  gpZantHashNodePool[0].ulDestPortSameKey = 0;
  Link found[2];
  uint32_t count = 2;
  EXPECT_EQ(ZantDbHashFindSocketId(Protocol::Tcp, nullptr, &remote, kNone, count, found), kFailure);
  EXPECT_EQ(ErrorWord(), Error::HashAbnormal);
  gpZantHashNodePool[0].ulDestPortSameKey = kNone;

  const ZantSockAddr other = EndPoint(3, {3});
  const uint32_t column = ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol::Tcp, {}, other.sIpAddr[0]);
  (*gppsZantHashNoSrcEndPointNodeEntry)[ZantDbHashFnv32SrcDestPort(kNoPort, 3, kNone)][column] = 777;
  // Row and column now lead to node 777, beyond the pool of 32. The add fails there and must take
  // back anything it had entered, so the lookup finds nothing and only the first link's node stays
  // in use.
  EXPECT_EQ(ZantDbHashAddIdx(Protocol::Tcp, 1, local, &other, kNone), kFailure);
  EXPECT_THAT(Log(), HasSubstr("Hash Node Index OverFlow(777), ZANT_HASH_NODE_POOL_NUM(32)"));
  EXPECT_THAT(Find(Protocol::Tcp, &local, &other), testing::IsEmpty());
  EXPECT_EQ(gpZantHashIdleNode->ulIdleNodeNum, MaxSocketNum() - 1);
}

TEST_F(SocketTable, APeerThatReturnsFromTheSamePortGetsANewLinkBesideItsFailedOne) {
  const ZantSockAddr address = Loopback(FreePort());
  Listen(address);
  RawSocket first = RawSocket::ConnectedTo(address, FreePort());
  const ZantSockAddr from = first.Address();
  const Link old = AwaitAccepted();
  // A reset leaves no connection waiting on this side, so the same local port can be bound again
  // at once. After an ordinary close it could stay blocked for a while.
  first.Reset();
  ASSERT_TRUE(TickUntilEvent(old, LinkEvent::Unestablish));

  const RawSocket second = RawSocket::ConnectedTo(address, from.usPort);
  const Link fresh = AwaitAccepted();
  EXPECT_NE(fresh.ulSocketId, old.ulSocketId);
  // Both links have the same two addresses. Deleting the old one must take only its own entry out
  // of the hash and leave the fresh one to be found.
  EXPECT_EQ(Delete(old), kSuccess);
  EXPECT_THAT(Find(Protocol::Tcp, &address, &from), ElementsAre(fresh.ulSocketId));
}

TEST_F(SocketTable, AnAcceptOnAFullTableTellsTheListenerAndOneOverTheThresholdMayBeDeleted) {
  const ZantSockAddr address = Loopback(FreePort());
  const Link listener = Listen(address);
  while (Allocate() != kNone) {
  }
  RawSocket refused = RawSocket::ConnectedTo(address);
  EXPECT_TRUE(TickUntilEvent(listener, LinkEvent::NoResource));

  Free(*bare_.begin());
  // The hook deletes the link from within its own event. Had the event named the listener, the
  // last delete in this test would fail.
  onEvent = [](const Link& link, LinkEvent) { EXPECT_EQ(Delete(link), kSuccess); };
  RawSocket deleted = RawSocket::ConnectedTo(address);
  EXPECT_TRUE(TickUntil([&] { return refused.Drain(), deleted.Drain(), refused.SawEnd() && deleted.SawEnd(); }));
  EXPECT_EQ(events.back().event, LinkEvent::ResourceOverThreshold);
  EXPECT_THAT(Log(), testing::Not(HasSubstr("Close Failure")));
  EXPECT_EQ(Delete(listener), kSuccess);
}

}  // namespace
