/*
 * Keeps byte-string keys in chained buckets, with every node taken from one array allocated at
 * creation, so a node's address stays the same while its key is present. An insert hashes the key,
 * walks its bucket's chain to the end and hangs a free node there; a removal unlinks the node and
 * puts it back on the free list. A node carries both a single value and an item list, and the two
 * families of functions share the same search, insert and remove steps. The table, buckets and
 * nodes come from one memory context, the key copies and longer item lists from the other.
 */
#include "base/hash_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "base/log.h"
#include "platform/util/word.h"

namespace {
// Most keys with items have one (a transaction's branch, a call's Call-ID), which then costs no allocation.
constexpr uint32_t kItemsInNode = 1;
}  // namespace

// A node is either in one bucket's chain or on the free list, which is why one link serves both.
// `value` and the items are independent: a key made through the item functions has value 0, and
// one made through SipHmInsert has no items.
struct SipHmNode {
  SipString stKey;
  uintptr_t value;
  uint32_t* pulItems;  // Null while the items fit in the node.
  SipHmNode* pstNext;  // In the bucket's chain, or among the free nodes.
  uint32_t ulItemCount;
  uint32_t ulItemRoom;  // Of pulItems, when there is one.
  uint32_t ulHash;
  std::array<uint32_t, kItemsInNode> aulItems;
};

// Nodes in use and free nodes together make up ulCapacity, so the table is full exactly when
// pstFreeNodes is null.
struct SipHmTable {
  SipHmNode** ppstBuckets;
  uint32_t ulCapacity;  // A power of two, and also the number of buckets.
  uint32_t ulCount;
  SipHmNode* pstNodes;
  SipHmNode* pstFreeNodes;
  SipMemCp* pstTblMemCp;
  SipMemCp* pstKeyMemCp;
};

namespace {

constexpr uint32_t kLogFileId = 187;
constexpr size_t kMaxKeyLength = 65534;
constexpr uint32_t kMaxCapacity = 1U << 24;
constexpr uint32_t kCapacityForOne = 4;
constexpr uint32_t kItemArrayStep = 3;

const void* Address(const void* pointer) { return pointer; }

// Bob Jenkins' lookup2 (1996), with initial value 0.
class Lookup2 {
 public:
  static uint32_t Of(std::string_view key) {
    Lookup2 hash;
    // Taken before the loop, which shortens `key` as it consumes blocks, because the hash needs
    // the full length.
    const auto length = static_cast<uint32_t>(key.size());
    for (; key.size() >= kBlockSize; key.remove_prefix(kBlockSize)) {
      hash.AddBlock(key.data());
      hash.Mix();
    }
    // In the last block the third word's lowest byte is left to the length.
    hash.words_[2] += length;
    // Up to 11 bytes are left here. Bytes 0 to 7 fill the first two words; from byte 8 on, each
    // moves up one position, so byte 8 lands at position 9, the second byte of the third word.
    for (size_t i = 0; i < key.size(); ++i) hash.Add(i < 2 * kWordSize ? i : i + 1, key[i]);
    hash.Mix();
    return hash.words_[2];
  }

 private:
  static constexpr uint32_t kGoldenRatio = 0x9e3779b9;
  static constexpr size_t kWordSize = 4;
  static constexpr size_t kBlockSize = 3 * kWordSize;

  // A whole block as three little-endian words, read in two overlapping loads.
  void AddBlock(const char* block) {
    static_assert(std::endian::native == std::endian::little, "the loads take the block's words as they stand");
    constexpr int kHighHalf = 32;
    // The first load covers bytes 0 to 7 and the second bytes 4 to 11, of which only the high
    // half, bytes 8 to 11, is used. Loading from byte 8 instead would read past a block that ends
    // the key.
    const uint64_t first = LoadWord(block);
    words_[0] += static_cast<uint32_t>(first);
    words_[1] += static_cast<uint32_t>(first >> kHighHalf);
    words_[2] += static_cast<uint32_t>(LoadWord(block + kWordSize) >> kHighHalf);
  }

  // Position 9, for example, is word 2 shifted left by 8. The cast to uint8_t keeps a byte of 0x80
  // or above from being sign-extended into the higher bytes.
  void Add(size_t position, char byte) {
    words_[position / kWordSize] += uint32_t{static_cast<uint8_t>(byte)} << (8 * (position % kWordSize));
  }

  void Mix() {
    constexpr int kShifts[][3] = {{13, 8, 13}, {12, 16, 5}, {3, 10, 15}};
    // The names are bound by reference, so the rounds change words_ in place. Each line uses the
    // results of the ones before it, and the unsigned subtractions are meant to wrap.
    auto& [a, b, c] = words_;
    for (const auto& shift : kShifts) {
      a = (a - b - c) ^ (c >> shift[0]);
      b = (b - c - a) ^ (a << shift[1]);
      c = (c - a - b) ^ (b >> shift[2]);
    }
  }

  std::array<uint32_t, 3> words_{kGoldenRatio, kGoldenRatio, 0};
};

// The link that points at the key's node, or the null link at the end of its bucket's chain.
SipHmNode*& LinkTo(const SipHmTable& table, std::string_view key, uint32_t hash) {
  // The mask works because the capacity is a power of two: with 8 buckets, hash 29 goes to bucket
  // 5. Walking links rather than nodes lets an insert write to the end of the chain and a removal
  // bypass a node without knowing its predecessor. Key bytes are compared only when the full
  // hashes agree.
  SipHmNode** link = &table.ppstBuckets[hash & (table.ulCapacity - 1)];
  while (*link != nullptr && ((*link)->ulHash != hash || (*link)->stKey.View() != key)) link = &(*link)->pstNext;
  return *link;
}

// A search's node, and the key's hash once the key has been hashed, so that an insert after a search that found
// nothing need not hash it again.
struct Found {
  SipHmNode* pstNode = nullptr;
  std::optional<uint32_t> ulHash;
};

// The hash stays unset for a null table and for an empty or overlong key, so an insert that
// follows can tell that nothing was computed.
Found Search(const SipHmTable* table, std::string_view key) {
  if (table == nullptr || key.empty()) return {};
  if (key.size() > kMaxKeyLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "SIP Stack warning: System Exception. length = %zu", key.size());
    return {};
  }
  const uint32_t hash = Lookup2::Of(key);
  return {LinkTo(*table, key, hash), hash};
}

SipHmNode* siphfind(const SipHmTable* table, std::string_view key) { return Search(table, key).pstNode; }

// The new node, which owns `key` from then on; null when the table refuses it.
SipHmNode* siphadd(SipHmTable& table, const SipString& key, uintptr_t value, std::optional<uint32_t> knownHash) {
  if (key.iLength > kMaxKeyLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "[siphadd]SIP Stack warning: System Exception. length = %u", key.iLength);
    return nullptr;
  }
  // A known hash must be that of the same key, since the node stores it and Remove later uses it
  // to find the bucket.
  const uint32_t hash = knownHash ? *knownHash : Lookup2::Of(key);
  SipHmNode*& link = LinkTo(table, key, hash);
  // A link that is not null means the key is already present. Nothing has been changed yet, so a
  // refusal leaves the table as it was.
  if (link != nullptr || table.pstFreeNodes == nullptr) return nullptr;
  // `link` is the null end of the chain, so this appends the node. The assignment that follows
  // resets the remaining fields too, which clears the link into the free list and ends the chain
  // at this node.
  link = std::exchange(table.pstFreeNodes, table.pstFreeNodes->pstNext);
  *link = {.stKey = key, .value = value, .ulHash = hash};
  ++table.ulCount;
  return link;
}

// `function` is the calling function's name, so that the log entry points there and not at this
// helper.
bool AreUsable(const SipHmTable* table, std::string_view key, const char* function) {
  if (table == nullptr) {
    SIP_STACK_LOG_AS(kLogFileId, function, SipComponent::Base, kSipNoContext, Error, kSipLogBadArgument,
                     "hdlHashTbl = %p, pKey = %p", Address(table), Address(key.data()));
  } else if (key.empty()) {
    SIP_STACK_LOG_AS(kLogFileId, function, SipComponent::Base, kSipNoContext, Error, kSipLogBadArgument,
                     "iDataLen = %zu, SIP_STRING_DATA(pKey) = %p", key.size(), Address(key.data()));
  }
  return table != nullptr && !key.empty();
}

// Null when the table refuses the key, or when its copy cannot be made, which `failure` then says.
SipHmNode* Insert(SipHmTable& table, std::string_view key, uintptr_t value, std::optional<uint32_t> hash = {},
                  uint32_t* failure = nullptr) {
  // The copy is made before the table is asked, so a refused key costs an allocation that is then
  // undone. `failure` is written only when memory runs out; a caller sets it beforehand to what a
  // refusal should answer.
  SipString copy{};
  if (SipSmCopyDataToString(table.pstKeyMemCp, key, copy) != kSipOk) {
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
    if (failure != nullptr) *failure = kSipNoMemory;
    return nullptr;
  }
  SipHmNode* node = siphadd(table, copy, value, hash);
  if (node == nullptr) SipSmFreeStringData(table.pstKeyMemCp, copy);
  return node;
}

// Frees what the node owns but leaves it where it is linked. SipHmDestroyTable also passes nodes
// that are on the free list.
void Empty(SipHmTable& table, SipHmNode& node) {
  SipSmFreeStringData(table.pstKeyMemCp, node.stKey);
  SipMmDelete(table.pstKeyMemCp, node.pulItems);
}

void Remove(SipHmTable& table, SipHmNode& node) {
  // Unlinking comes first: the search compares the key's bytes, which Empty frees, and pstNext is
  // needed here before it is reused for the free list.
  LinkTo(table, node.stKey, node.ulHash) = node.pstNext;
  Empty(table, node);
  node.pstNext = std::exchange(table.pstFreeNodes, &node);
  --table.ulCount;
}

uint32_t* ItemsOf(SipHmNode& node) { return node.pulItems != nullptr ? node.pulItems : node.aulItems.data(); }

std::span<const uint32_t> ItemsOf(const SipHmNode& node) {
  return {node.pulItems != nullptr ? node.pulItems : node.aulItems.data(), node.ulItemCount};
}

// Room grows from 1 to 4 to 7 and so on, so the second and the fifth item allocate. The new array
// is filled before the old one is given up, and a failed allocation leaves the node's items as
// they were. A list doesn't move back into the node when it shrinks.
bool AppendItem(SipHmTable& table, SipHmNode& node, uint32_t item) {
  const uint32_t room = node.pulItems != nullptr ? node.ulItemRoom : kItemsInNode;
  if (node.ulItemCount == room) {
    auto* items = SipMmNew<uint32_t>(table.pstKeyMemCp, room + kItemArrayStep);
    if (items == nullptr) return false;
    std::copy_n(ItemsOf(node), node.ulItemCount, items);
    SipMmDelete(table.pstKeyMemCp, node.pulItems);
    node.pulItems = items;
    node.ulItemRoom = room + kItemArrayStep;
  }
  ItemsOf(node)[node.ulItemCount++] = item;
  return true;
}

// The node of `key`, made when it is absent. A new node's key is the table's own copy: `copy` when the caller made one,
// which the table owns from then on whatever the outcome, else a copy made here.
SipHmNode* NodeFor(SipHmTable& table, std::string_view key, SipString* copy, uint32_t& failure) {
  const Found found = Search(&table, key);
  // Searching first means that a known key needs no copy, unlike in Insert.
  if (copy == nullptr) return found.pstNode != nullptr ? found.pstNode : Insert(table, key, 0, found.ulHash, &failure);
  SipHmNode* node = found.pstNode != nullptr ? found.pstNode : siphadd(table, *copy, 0, found.ulHash);
  // Comparing the data pointers tells whether the node took this copy. A known key's node has
  // older bytes of its own, so the copy is surplus and is freed. `key` may be a view of the copy
  // and must not be read after this.
  if (node == nullptr || node->stKey.pcData != copy->pcData) SipSmFreeStringData(table.pstKeyMemCp, *copy);
  return node;
}

// Null with `failure` kSipNoMemory, or kSipFailure for a key the table refuses.
SipHmNode* AddItem(SipHmTable& table, std::string_view key, uint32_t item, uint32_t& failure,
                   SipString* copy = nullptr) {
  // Stands for a refusal; NodeFor overwrites it only when the key's copy cannot be made.
  failure = kSipFailure;
  SipHmNode* node = NodeFor(table, key, copy, failure);
  if (node == nullptr) {
    SIP_BASE_LOG(Error, kSipLogHashAddFailed, "SipHmInsertMultiHashData");
    return nullptr;
  }
  // A new node has room for its first item, so only a known key can be left without the item.
  if (!AppendItem(table, *node, item)) {
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory, "SipHmInsertMultiHashData");
    failure = kSipNoMemory;
    return nullptr;
  }
  return node;
}

// Later items move down, so positions above the removed one change: deleting position 1 of 5, 6, 7
// leaves 5, 7. A key without items is left alone, since any position is then out of range. Once
// the last item goes, the node is on the free list and must not be used again.
void DeleteItem(SipHmTable& table, SipHmNode& node, uint32_t position) {
  if (position >= node.ulItemCount) return;
  uint32_t* items = ItemsOf(node);
  std::copy(items + position + 1, items + node.ulItemCount, items + position);
  if (--node.ulItemCount == 0) Remove(table, node);
}

}  // namespace

uint32_t SipHmCreateTable(SipMemCp* tableMemCp, SipMemCp* keyMemCp, uint32_t size, SipHmTable*& out) {
  out = nullptr;
  if (tableMemCp == nullptr || keyMemCp == nullptr || size == 0 || size > kMaxCapacity) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pstTblMemCp = %p, pstKeyMemCp= %p, ulHtSize = %u, pstHashTblHdl= %p",
                 Address(tableMemCp), Address(keyMemCp), size, Address(&out));
    return kSipFailure;
  }
  // A size of 5 gives 8 and 100 gives 128, while 1 is raised to 4. The limit is itself a power of
  // two, so rounding up cannot pass it.
  const uint32_t capacity = size == 1 ? kCapacityForOne : std::bit_ceil(size);
  auto* table = SipMmNew<SipHmTable>(tableMemCp);
  auto* buckets = SipMmNew<SipHmNode*>(tableMemCp, capacity);
  auto* nodes = SipMmNew<SipHmNode>(tableMemCp, capacity);
  // The three allocations are checked together, and whichever succeeded are given back. Running
  // out of memory answers kSipFailure here, not kSipNoMemory.
  if (table == nullptr || buckets == nullptr || nodes == nullptr) {
    SipMmDelete(tableMemCp, nodes);
    SipMmDelete(tableMemCp, buckets);
    SipMmDelete(tableMemCp, table);
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
    return kSipFailure;
  }
  *table = {buckets, capacity, 0, nodes, nullptr, tableMemCp, keyMemCp};
  std::fill_n(buckets, capacity, nullptr);
  for (SipHmNode& node : std::span(nodes, capacity)) {
    node = {};
    // Each node is pushed in front of the one before it, so the last node of the array is handed
    // out first.
    node.pstNext = std::exchange(table->pstFreeNodes, &node);
  }
  out = table;
  return kSipOk;
}

void SipHmDestroyTable(SipHmTable*& table) {
  if (table == nullptr) return;
  // Walks the node array instead of the chains, which reaches every key wherever it is linked. The
  // table goes last because it holds the other pointers and the memory context.
  for (SipHmNode& node : std::span(table->pstNodes, table->ulCapacity)) Empty(*table, node);
  SipMmDelete(table->pstTblMemCp, table->pstNodes);
  SipMmDelete(table->pstTblMemCp, table->ppstBuckets);
  SipMmDelete(table->pstTblMemCp, table);
}

uint32_t SipHmInsert(SipHmTable* table, std::string_view key, uintptr_t value) {
  SipHmNode* node = nullptr;
  // Folds kSipNoMemory into kSipFailure, so callers of this form see just two results.
  return SipHmInsert(table, key, value, node) == kSipOk ? kSipOk : kSipFailure;
}

uint32_t SipHmInsert(SipHmTable* table, std::string_view key, uintptr_t value, SipHmNode*& node) {
  node = nullptr;
  if (!AreUsable(table, key, __func__)) return kSipFailure;
  uint32_t failure = kSipFailure;
  node = Insert(*table, key, value, {}, &failure);
  if (node != nullptr) return kSipOk;
  SIP_BASE_LOG(Error, kSipLogHashAddFailed);
  return failure;
}

uint32_t SipHmInsertEx(SipHmTable* table, std::string_view key, uintptr_t value, SipHmNode*& node) {
  node = nullptr;
  if (!AreUsable(table, key, __func__)) return kSipFailure;
  // Passes no `failure`, so running out of memory looks like a refusal to the caller, and the
  // refusal itself is logged as Info.
  node = Insert(*table, key, value);
  if (node != nullptr) return kSipOk;
  SIP_BASE_LOG(Info, kSipLogHashAddFailed);
  return kSipFailure;
}

uint32_t SipHmUpdate(SipHmTable* table, std::string_view key, uintptr_t value) {
  if (table == nullptr || key.empty()) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "iDataLen = %zu, pKeyData = %p", key.size(), Address(key.data()));
    return kSipFailure;
  }
  SipHmNode* node = siphfind(table, key);
  if (node == nullptr) {
    SIP_BASE_LOG(Error, kSipLogHashLookupFailed);
    return kSipFailure;
  }
  node->value = value;
  return kSipOk;
}

uint32_t SipHmSearch(const SipHmTable* table, std::string_view key, uintptr_t& value) {
  const SipHmNode* node = siphfind(table, key);
  // A stored 0 and an absent key give the same `value`; only the result tells them apart.
  value = node != nullptr ? node->value : 0;
  return node != nullptr ? kSipOk : kSipFailure;
}

void SipHmDelete(SipHmTable* table, std::string_view key) {
  if (SipHmNode* node = siphfind(table, key)) Remove(*table, *node);
}

void SipHmGetKeyFromNode(const SipHmNode* node, SipString& key) {
  if (node == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pvNode = %p, pstKey = %p", Address(node), Address(&key));
  }
  key = node != nullptr ? node->stKey : SipString{};
}

uint32_t SipHmGetCount(const SipHmTable* table) { return table != nullptr ? table->ulCount : 0; }

uint32_t SipHmHashOf(std::string_view key) { return Lookup2::Of(key); }

uint32_t SipHmInsertMultiHashData(SipHmTable* table, std::string_view key, uint32_t item) {
  SipHmNode* node = nullptr;
  return SipHmInsertMultiHashData(table, key, item, node) == kSipOk ? kSipOk : kSipFailure;
}

uint32_t SipHmInsertMultiHashData(SipHmTable* table, std::string_view key, uint32_t item, SipHmNode*& node) {
  node = nullptr;
  if (!AreUsable(table, key, __func__)) return kSipFailure;
  uint32_t failure = kSipFailure;
  node = AddItem(*table, key, item, failure);
  return node != nullptr ? kSipOk : failure;
}

uint32_t SipHmInsertMultiHashDataOfParts(SipHmTable* table, std::span<const std::string_view> parts, uint32_t item,
                                         SipHmNode*& node) {
  node = nullptr;
  size_t length = 0;
  // The sum is checked as size_t before it is narrowed to 32 bits for the allocation. Empty parts
  // are harmless as long as the total isn't zero: "ab", "" and "c" make the same key as "abc".
  for (const std::string_view part : parts) length += part.size();
  if (table == nullptr || length == 0 || length > kMaxKeyLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "hdlHashTbl = %p, length = %zu", Address(table), length);
    return kSipFailure;
  }
  SipString copy{};
  if (SipSmAllocString(table->pstKeyMemCp, copy, static_cast<uint32_t>(length)) != kSipOk) {
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
    return kSipNoMemory;
  }
  char* at = copy.pcData;
  for (const std::string_view part : parts) at = std::ranges::copy(part, at).out;
  uint32_t failure = kSipFailure;
  // The copy serves as the search key and as the node's future key. AddItem either keeps or frees
  // it, so it isn't touched afterwards.
  node = AddItem(*table, copy, item, failure, &copy);
  return node != nullptr ? kSipOk : failure;
}

uint32_t SipHmGetMultiHashData(const SipHmTable* table, std::string_view key, std::span<const uint32_t>& items) {
  const SipHmNode* node = siphfind(table, key);
  // A key that was inserted with a single value answers kSipOk with an empty list.
  items = node != nullptr ? ItemsOf(*node) : std::span<const uint32_t>();
  return node != nullptr ? kSipOk : kSipFailure;
}

std::span<const uint32_t> SipHmGetNodeItems(const SipHmNode& node) { return ItemsOf(node); }

void SipHmDeleteMultiHashData(SipHmTable* table, std::string_view key, uint32_t position) {
  if (SipHmNode* node = siphfind(table, key)) DeleteItem(*table, *node, position);
}

void SipHmDeleteNodeItem(SipHmTable& table, SipHmNode& node, uint32_t position) { DeleteItem(table, node, position); }
