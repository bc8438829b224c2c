// Walking and changing the chains of the address hash. In every table an entry leads to groups, a group may lead to
// finer groups, and the finest holds members. One set of routines serves all three tables.
#pragma once

#include <cstdint>

#include "socket/table/hash/storage.h"

namespace zant {

// What a link is filed under. The end points are in the form that the table in question keys on.
struct HashKey {
  Protocol protocol;
  uint32_t socketId;
  const ZantSockAddr& source;
  const ZantSockAddr& destination;
  uint32_t vrfId;
};

// One local and one remote address of a key, and the entry that they belong to.
struct AddressPair {
  const HashKey* key;
  uint32_t sourceIndex;
  uint32_t destinationIndex;
  uint32_t row;
  uint32_t column;  // All-ones when the protocol or an address is unknown.

  const ZantIpAddr& Source() const { return key->source.sIpAddr[sourceIndex]; }
  const ZantIpAddr& Destination() const { return key->destination.sIpAddr[destinationIndex]; }
  uint32_t& NodeIn(HashNodeArray& nodes) const { return nodes[sourceIndex][destinationIndex]; }
};

// Every pair of the key, in the order of its end points, up to and including the first without a column.
class AddressPairs {
 public:
  explicit AddressPairs(const HashKey& key);
  const AddressPair* begin() const { return pairs_; }
  const AddressPair* end() const { return pairs_ + count_; }

 private:
  AddressPair pairs_[kMaxIpAddrNum * kMaxIpAddrNum];
  size_t count_ = 0;
};

using NodeLink = uint32_t ZantHashNode::*;
using NodeTest = bool (*)(const ZantHashNode& node, const AddressPair& pair);

inline constexpr size_t kMaxChainLevels = 3;

struct HashTable {
  HashEntries*& entries;
  size_t memberLevel;                     // The levels before it are groups.
  NodeLink next[kMaxChainLevels];         // Outermost first.
  NodeTest isGroup[kMaxChainLevels - 1];  // Whether a group is the one for a pair.
};

extern const HashTable kExactTable;
extern const HashTable kNoSrcPortTable;
extern const HashTable kNoSrcEndPointTable;

enum class WalkEnd {
  Found,
  Missing,   // The chain ended.
  BadIndex,  // It led outside the pool.
  TooLong,   // It has more steps than the pool has nodes.
};

// A walk from a pair's entry down to its nodes. No step goes beyond the pool, however broken a chain may be.
class ChainWalk {
 public:
  ChainWalk(const HashTable& table, const AddressPair& pair);

  // Goes to the first member of the pair's innermost group.
  bool FindGroup();

  // Goes on among the members to the first that passes, which may be the one at hand.
  template <typename Test>
  bool FindMember(Test passes) {
    return Seek(table_.memberLevel, passes);
  }

  // After FindGroup: a new group goes to the end of its level, a new member behind its group's first.
  void Insert(uint32_t index);
  // Takes the node at hand out of the table.
  void Unlink();

  uint32_t Index() const { return *slot_; }
  ZantHashNode& Node() const { return gpZantHashNodePool[*slot_]; }
  WalkEnd End() const { return end_; }
  // The level at which the latest search ended.
  size_t Level() const { return level_; }
  bool IsAtEntry() const { return slot_ == entry_; }
  const AddressPair& Pair() const { return pair_; }

 private:
  template <typename Test>
  bool Seek(size_t level, Test passes) {
    level_ = level;
    for (uint32_t steps = 0; MayVisit(steps); ++steps) {
      if (passes(Node())) return true;
      slot_ = &(Node().*table_.next[level]);
      slotLevel_ = level;
    }
    return false;
  }

  bool MayVisit(uint32_t steps);

  const HashTable& table_;
  const AddressPair& pair_;
  uint32_t* entry_;
  uint32_t* slot_;        // The entry or link that leads to the node at hand,
  size_t slotLevel_ = 0;  // and the level that it belongs to.
  size_t level_ = 0;
  WalkEnd end_ = WalkEnd::Found;
};

// Whether a member of the exact table has the pair's addresses, protocol and VRF id.
bool IsExactMatch(const ZantHashNode& node, const AddressPair& pair);
// The same, and whether it belongs to the key's link.
bool IsLinksNode(const ZantHashNode& node, const AddressPair& pair);

}  // namespace zant
