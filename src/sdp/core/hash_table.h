// A hash table whose buckets are binary search trees. `Traits` gives the types Value and Key and the functions
// Hash(key) and Compare(value, key), which is negative when the value orders before the key.
#pragma once

#include "sdp/core/sparse_array.h"

// Stores pointers to values in binary search trees, one per bucket, the bucket being the key's
// hash modulo the bucket count. The hash functions pick the tree and pass the work on; insert,
// find and remove then share LinkOf, which returns the link itself, so a node can be hung in or
// cut out without knowing its parent. Nodes come from the tree's own callbacks and belong to it.
// Trees are not rebalanced, so keys that arrive in sorted order form a chain. SdpHashCreate has to
// succeed before any other hash call.
template <class Traits>
struct SdpTree {
  struct Node {
    typename Traits::Value* pValue;
    Node* pstLesser;
    Node* pstGreater;
  };

  SdpCallbacks stCallbacks;
  uint32_t ulCount;
  Node* pstRoot;

  // The link that holds the key's node, or the empty one where it belongs.
  Node*& LinkOf(typename Traits::Key key) {
    Node** link = &pstRoot;
    while (*link != nullptr) {
      const int order = Traits::Compare(*(*link)->pValue, key);
      if (order == 0) break;
      link = order < 0 ? &(*link)->pstGreater : &(*link)->pstLesser;
    }
    return *link;
  }
};

// Zeroed memory is already an empty tree, so only the callbacks are filled in.
template <class Traits>
uint32_t SdpTreeCreate(const SdpCallbacks& callbacks, SdpTree<Traits>*& tree) {
  tree = callbacks.NewZeroed<SdpTree<Traits>>();
  if (tree == nullptr) return kSdpNoMemory;
  tree->stCallbacks = callbacks;
  return kSdpOk;
}

template <class Traits>
uint32_t SdpTreeInsert(SdpTree<Traits>& tree, typename Traits::Key key, typename Traits::Value& value) {
  auto*& link = tree.LinkOf(key);
  if (link != nullptr) return kSdpAlreadyPresent;
  // The new node goes straight into the empty link. If the allocation fails, the link stays null
  // and the tree is unchanged.
  link = tree.stCallbacks.template NewZeroed<typename SdpTree<Traits>::Node>();
  if (link == nullptr) return kSdpNoMemory;
  link->pValue = &value;
  ++tree.ulCount;
  return kSdpOk;
}

template <class Traits>
uint32_t SdpTreeFind(SdpTree<Traits>& tree, typename Traits::Key key, typename Traits::Value*& value) {
  const auto* node = tree.LinkOf(key);
  value = node != nullptr ? node->pValue : nullptr;
  return node != nullptr ? kSdpOk : kSdpNotFound;
}

// Sets value only when the key is found, unlike SdpTreeFind, which sets it to null on a miss.
template <class Traits>
uint32_t SdpTreeRemove(SdpTree<Traits>& tree, typename Traits::Key key, typename Traits::Value*& value) {
  auto** link = &tree.LinkOf(key);
  auto* node = *link;
  if (node == nullptr) return kSdpNotFound;
  value = node->pValue;
  // If 5 has the children 3 and 8, and 4 hangs under 3, removing 5 moves 4 into its node and
  // releases 4's old node. The predecessor has no greater child, so a single link closes the gap.
  if (node->pstLesser != nullptr && node->pstGreater != nullptr) {
    // The node stays and takes its predecessor's value; the predecessor's node goes instead.
    link = &node->pstLesser;
    while ((*link)->pstGreater != nullptr) link = &(*link)->pstGreater;
    node->pValue = (*link)->pValue;
    node = *link;
  }
  *link = node->pstLesser != nullptr ? node->pstLesser : node->pstGreater;
  tree.stCallbacks.Release(node);
  --tree.ulCount;
  return kSdpOk;
}

namespace sdp {

// The node comes last because the visitor may release it. The recursion goes as deep as the tree.
template <class Node, class Visit>
uint32_t WalkPostOrder(Node* node, Visit& visit) {
  if (node == nullptr) return kSdpOk;
  SIP_TRY(WalkPostOrder(node->pstLesser, visit));
  SIP_TRY(WalkPostOrder(node->pstGreater, visit));
  return visit(*node);
}

}  // namespace sdp

// Calls visit(node) after the node's children and stops at the first failure.
template <class Traits, class Visit>
uint32_t SdpTreeWalk(SdpTree<Traits>& tree, Visit visit) {
  return sdp::WalkPostOrder(tree.pstRoot, visit);
}

template <class Traits>
void SdpTreeClear(SdpTree<Traits>& tree, bool releaseValues, bool releaseTree) {
  SdpTreeWalk(tree, [&](auto& node) {
    if (releaseValues) tree.stCallbacks.Release(node.pValue);
    tree.stCallbacks.Release(&node);
    return kSdpOk;
  });
  tree.pstRoot = nullptr;
  tree.ulCount = 0;
  // Must stay last, as the callbacks used here live in the tree itself.
  if (releaseTree) tree.stCallbacks.Release(&tree);
}

// It does not own its values.
template <class Traits>
struct SdpHash {
  SdpArr<SdpTree<Traits>> stBuckets;

  // A hash of 37 over 16 buckets gives bucket 5. The capacity must not be zero.
  uint16_t BucketOf(typename Traits::Key key) const {
    return static_cast<uint16_t>(Traits::Hash(key) % stBuckets.usCapacity);
  }
};

template <class Traits>
uint32_t SdpHashCreate(const SdpCallbacks& callbacks, uint16_t bucketCount, SdpHash<Traits>& hash) {
  return SdpArrCreate(hash.stBuckets, bucketCount, callbacks);
}

template <class Traits>
void SdpHashDestroy(SdpHash<Traits>& hash) {
  sdp::DestroyWithItems(hash.stBuckets, [](SdpTree<Traits>& tree) { SdpTreeClear(tree, false, false); });
}

template <class Traits>
uint32_t SdpHashInsert(SdpHash<Traits>& hash, typename Traits::Key key, typename Traits::Value& value) {
  SdpTree<Traits>*& tree = hash.stBuckets.ppSlots[hash.BucketOf(key)];
  if (tree == nullptr) {
    SIP_TRY(SdpTreeCreate(hash.stBuckets.stCallbacks, tree));
    // Counts the buckets that have a tree, not the values.
    ++hash.stBuckets.usCount;
  }
  return SdpTreeInsert(*tree, key, value);
}

template <class Traits>
uint32_t SdpHashFind(const SdpHash<Traits>& hash, typename Traits::Key key, typename Traits::Value*& value) {
  value = nullptr;
  SdpTree<Traits>* tree = hash.stBuckets.ppSlots[hash.BucketOf(key)];
  return tree != nullptr ? SdpTreeFind(*tree, key, value) : kSdpNotFound;
}

// A tree that loses its last node stays in its bucket, ready for the next insert, and the bucket
// count does not change.
template <class Traits>
uint32_t SdpHashRemove(SdpHash<Traits>& hash, typename Traits::Key key, typename Traits::Value*& value) {
  SdpTree<Traits>* tree = hash.stBuckets.ppSlots[hash.BucketOf(key)];
  return tree != nullptr ? SdpTreeRemove(*tree, key, value) : kSdpNotFound;
}
