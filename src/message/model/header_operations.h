// Creating, copying, freeing and comparing header values, and editing list values, by header id. A bad id or a null
// value gives kSipBadArgument or null. A copy overwrites its target without freeing it, and leaves it zeroed when it
// fails. Where the type of a list is known, list.h is the shorter way to its items.
#pragma once

#include <cstdint>
#include <span>

#include "message/model/header_types.h"

// New records are zeroed. The item of a header whose value is no list is that whole value.
uint32_t SipDsmCreateHdr(SipHdrId id, SipMemCp* memCp, void*& out);
uint32_t SipDsmCreateHdrItem(SipHdrId id, SipMemCp* memCp, void*& out);
// Null for a value that is a bare number or token.
const SipAbnfElmDefS* SipDsmGetHdrItemMeta(SipHdrId id);
// "SIP/2.0/UDP 0.0.0.0" with every parameter absent.
uint32_t SipDsmCreateViaItem(SipMemCp* memCp, SipVia*& out);

uint32_t SipDsmCopyHdr(SipHdrId id, SipMemCp* memCp, const void* source, void* target);
uint32_t SipDsmCloneHdr(SipHdrId id, SipMemCp* memCp, const void* source, void*& out);
uint32_t SipDsmFreeHdrContent(SipHdrId id, SipMemCp* memCp, void* value);
uint32_t SipDsmFreeHdr(SipHdrId id, SipMemCp* memCp, void*& value);

uint32_t SipDsmCopyHdrItem(SipHdrId id, SipMemCp* memCp, const void* source, void* target);
uint32_t SipDsmCloneHdrItem(SipHdrId id, SipMemCp* memCp, const void* source, void*& out);
uint32_t SipDsmFreeHdrItemContent(SipHdrId id, SipMemCp* memCp, void* item);
uint32_t SipDsmFreeHdrItem(SipHdrId id, SipMemCp* memCp, void*& item);

// kSipOk when the values are equal field by field, else the code of the first difference (element_walk.h).
uint32_t SipDsmCompareHdr(SipHdrId id, const void* a, const void* b);

// The same for a typed pointer variable.
#define SIP_TYPED_OUTPUT(function, parameters, arguments) \
  template <typename T>                                   \
  uint32_t function parameters {                          \
    void* untyped = value;                                \
    const uint32_t result = function arguments;           \
    value = static_cast<T*>(untyped);                     \
    return result;                                        \
  }
SIP_TYPED_OUTPUT(SipDsmCreateHdr, (SipHdrId id, SipMemCp* memCp, T*& value), (id, memCp, untyped))
SIP_TYPED_OUTPUT(SipDsmCreateHdrItem, (SipHdrId id, SipMemCp* memCp, T*& value), (id, memCp, untyped))
SIP_TYPED_OUTPUT(SipDsmCloneHdr, (SipHdrId id, SipMemCp* memCp, const T* source, T*& value),
                 (id, memCp, source, untyped))
SIP_TYPED_OUTPUT(SipDsmCloneHdrItem, (SipHdrId id, SipMemCp* memCp, const T* source, T*& value),
                 (id, memCp, source, untyped))
SIP_TYPED_OUTPUT(SipDsmFreeHdr, (SipHdrId id, SipMemCp* memCp, T*& value), (id, memCp, untyped))
SIP_TYPED_OUTPUT(SipDsmFreeHdrItem, (SipHdrId id, SipMemCp* memCp, T*& value), (id, memCp, untyped))
#undef SIP_TYPED_OUTPUT

// The busiest headers by name. These report the cause of a failure, such as kSipNoMemory, where a copy of any other
// header answers kSipBadArgument for a field that failed.
uint32_t SipDsmCopyVia(SipMemCp* memCp, const SipVia& source, SipVia& target);
uint32_t SipDsmCopyViaList(SipMemCp* memCp, const SipViaList& source, SipViaList& target);
uint32_t SipDsmCopyFrom(SipMemCp* memCp, const SipNameAddr& source, SipNameAddr& target);
uint32_t SipDsmCopyContact(SipMemCp* memCp, const SipContact& source, SipContact& target);
uint32_t SipDsmCopyContactList(SipMemCp* memCp, const SipContactList& source, SipContactList& target);
void SipDsmFreeViaContent(SipMemCp* memCp, SipVia& via);
void SipDsmFreeViaListContent(SipMemCp* memCp, SipViaList& list);
void SipDsmFreeNameAddrContent(SipMemCp* memCp, SipNameAddr& nameAddr);
void SipDsmFreeContactItemContent(SipMemCp* memCp, SipContact& contact);
void SipDsmFreeContactListContent(SipMemCp* memCp, SipContactList& list);

// List values. A single-instance header has no items here, not even Privacy, Server and User-Agent.
std::span<void*> SipDsmGetHdrItems(SipHdrId id, const void* value);
uint32_t SipDsmGetHdrItemCount(SipHdrId id, const void* value);
void* SipDsmGetHdrItemFromHdr(SipHdrId id, uint32_t index, const void* value);
void* SipDsmGetTopHdrItemFromHdr(SipHdrId id, const void* value);
void* SipDsmGetLastHdrItemFromHdr(SipHdrId id, const void* value);
// The caller owns the item that was removed.
void* SipDsmRmvFirstHdrItemFromHdr(SipHdrId id, void* value);
void* SipDsmRmvLastHdrItemFromHdr(SipHdrId id, void* value);
// These two add a copy of `item`.
uint32_t SipDsmAppendHdrItemToHdr(SipHdrId id, SipMemCp* memCp, const void* item, void* value);
uint32_t SipDsmInsertTopHdrItemToHdr(SipHdrId id, SipMemCp* memCp, const void* item, void* value);
// Appends `item` itself.
uint32_t SipDsmAddHdrItemToHdr(SipHdrId id, SipMemCp* memCp, void* item, void* value);
void* SipDsmCreateTopHdrItemInHdr(SipHdrId id, SipMemCp* memCp, void* value);
void* SipDsmCreateLastHdrItemInHdr(SipHdrId id, SipMemCp* memCp, void* value);
