#include "socket/table/hash/chains.h"

#include <utility>

#include "socket/table/end_point.h"

namespace zant {
namespace {

bool HasRemotePort(const ZantHashNode& node, const AddressPair& pair) {
  return node.usDstPort == pair.key->destination.usPort;
}

bool HasPorts(const ZantHashNode& node, const AddressPair& pair) {
  return node.usSrcPort == pair.key->source.usPort && HasRemotePort(node, pair);
}

bool HasAddresses(const ZantHashNode& node, const AddressPair& pair) {
  return node.ulProtoType == pair.key->protocol &&
         !ZantDbHashIpCompareNotEqual(pair.Source(), pair.Destination(), node);
}

bool HasRemoteAddress(const ZantHashNode& node, const AddressPair& pair) {
  return node.ulProtoType == pair.key->protocol && !ZantDestIpCompareNotEqual(pair.Destination(), node);
}

}  // namespace

constinit const HashTable kExactTable = {
    gppsZantHashNodeEntry, 1, {&ZantHashNode::ulPortKeyNextIdx, &ZantHashNode::ulIpKeyNextIdx}, {HasPorts}};

constinit const HashTable kNoSrcPortTable = {
    gppsZantHashNoSrcPortNodeEntry,
    2,
    {&ZantHashNode::ulIpDiffKey, &ZantHashNode::ulPortDiffKey, &ZantHashNode::ulPortSameKey},
    {HasAddresses, HasRemotePort}};

constinit const HashTable kNoSrcEndPointTable = {
    gppsZantHashNoSrcEndPointNodeEntry,
    2,
    {&ZantHashNode::ulDestIpDiffKey, &ZantHashNode::ulDestPortDiffKey, &ZantHashNode::ulDestPortSameKey},
    {HasRemoteAddress, HasRemotePort}};

bool IsExactMatch(const ZantHashNode& node, const AddressPair& pair) {
  return HasAddresses(node, pair) && node.ulVrfID == pair.key->vrfId;
}

bool IsLinksNode(const ZantHashNode& node, const AddressPair& pair) {
  return node.ulZantSocketId == pair.key->socketId && IsExactMatch(node, pair);
}

AddressPairs::AddressPairs(const HashKey& key) {
  const uint32_t row = ZantDbHashFnv32SrcDestPort(key.source.usPort, key.destination.usPort, key.vrfId);
  const auto sources = AddressesOf(key.source);
  const auto destinations = AddressesOf(key.destination);
  for (uint32_t i = 0; i < sources.size(); ++i) {
    for (uint32_t j = 0; j < destinations.size(); ++j) {
      const uint32_t column = ZantDbHashFnv32ProtoTypeSrcDestIP(key.protocol, sources[i], destinations[j]);
      pairs_[count_++] = {&key, i, j, row, column};
      if (column == kNone) return;
    }
  }
}

ChainWalk::ChainWalk(const HashTable& table, const AddressPair& pair)
    : table_(table), pair_(pair), entry_(&(*table.entries)[pair.row][pair.column]), slot_(entry_) {}

bool ChainWalk::MayVisit(uint32_t steps) {
  if (*slot_ >= HashPoolSize()) {
    end_ = *slot_ == kNone ? WalkEnd::Missing : WalkEnd::BadIndex;
  } else {
    end_ = steps < HashPoolSize() ? WalkEnd::Found : WalkEnd::TooLong;
  }
  return end_ == WalkEnd::Found;
}

bool ChainWalk::FindGroup() {
  for (size_t level = 0; level < table_.memberLevel; ++level) {
    if (!Seek(level, [&](const ZantHashNode& node) { return table_.isGroup[level](node, pair_); })) return false;
  }
  return true;
}

void ChainWalk::Insert(uint32_t index) {
  if (end_ == WalkEnd::Missing) {
    *slot_ = index;
  } else {
    const NodeLink nextMember = table_.next[table_.memberLevel];
    gpZantHashNodePool[index].*nextMember = std::exchange(Node().*nextMember, index);
  }
}

void ChainWalk::Unlink() {
  // The node may head groups on several levels. On each, its successor takes over the links of the outer ones.
  ZantHashNode& leaving = Node();
  uint32_t successor = std::exchange(leaving.*table_.next[table_.memberLevel], kNone);
  for (size_t level = table_.memberLevel; level-- > slotLevel_;) {
    const uint32_t nextGroup = std::exchange(leaving.*table_.next[level], kNone);
    (successor < HashPoolSize() ? gpZantHashNodePool[successor].*table_.next[level] : successor) = nextGroup;
  }
  *slot_ = successor;
}

}  // namespace zant
