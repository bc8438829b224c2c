// Maps from a byte string to one word, or to a list of u32 items. The capacity is fixed at creation, keys are
// compared exactly and hold 1 to 65,534 bytes. A table has no lock.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/memory.h"
#include "base/string.h"

struct SipHmTable;
struct SipHmNode;

// The capacity is `size` rounded up to a power of two. Copies of the keys come from `keyMemCp`.
uint32_t SipHmCreateTable(SipMemCp* tableMemCp, SipMemCp* keyMemCp, uint32_t size, SipHmTable*& out);
// Frees the keys and the item lists. Single values are the caller's.
void SipHmDestroyTable(SipHmTable*& table);

// Refuses a key that is present, and any key when the table is full.
uint32_t SipHmInsert(SipHmTable* table, std::string_view key, uintptr_t value);
// The same, giving back the key's node, which is valid until its key is deleted; kSipNoMemory when the key's copy
// cannot be made.
uint32_t SipHmInsert(SipHmTable* table, std::string_view key, uintptr_t value, SipHmNode*& node);
// The same, for a caller that expects refusals. The node is valid until its key is deleted.
uint32_t SipHmInsertEx(SipHmTable* table, std::string_view key, uintptr_t value, SipHmNode*& node);
uint32_t SipHmUpdate(SipHmTable* table, std::string_view key, uintptr_t value);
uint32_t SipHmSearch(const SipHmTable* table, std::string_view key, uintptr_t& value);
// `key` may be the node's own.
void SipHmDelete(SipHmTable* table, std::string_view key);
// Points `key` at the table's copy.
void SipHmGetKeyFromNode(const SipHmNode* node, SipString& key);
uint32_t SipHmGetCount(const SipHmTable* table);
// The full hash that a table keeps of a key: Bob Jenkins' lookup2 of its bytes, with initial value 0.
uint32_t SipHmHashOf(std::string_view key);

// Several items under one key, in the order of their insertion. A key's first item costs no allocation.
uint32_t SipHmInsertMultiHashData(SipHmTable* table, std::string_view key, uint32_t item);
// The same, giving back the key's node, which is valid until its last item is deleted; kSipNoMemory when memory for
// the key or the item runs out.
uint32_t SipHmInsertMultiHashData(SipHmTable* table, std::string_view key, uint32_t item, SipHmNode*& node);
// The same, under the key that `parts` make one after another, which is written straight into the table's copy.
uint32_t SipHmInsertMultiHashDataOfParts(SipHmTable* table, std::span<const std::string_view> parts, uint32_t item,
                                         SipHmNode*& node);
// `items` is empty for an absent key, and valid until the key's items change.
uint32_t SipHmGetMultiHashData(const SipHmTable* table, std::string_view key, std::span<const uint32_t>& items);
std::span<const uint32_t> SipHmGetNodeItems(const SipHmNode& node);
// Removes the item at `position`, and the key with its last item.
void SipHmDeleteMultiHashData(SipHmTable* table, std::string_view key, uint32_t position);
// The same, at the node that a key's insert gave back.
void SipHmDeleteNodeItem(SipHmTable& table, SipHmNode& node, uint32_t position);
