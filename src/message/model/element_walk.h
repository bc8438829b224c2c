// One description of each value structure drives its copy, its free and its comparison. element_definitions.h has
// the descriptions; these are the walks over them.
#pragma once

#include <cstdint>
#include <span>

#include "base/memory.h"

constexpr uint32_t kSipDsmNullSource = 32;

// What a comparison found, beside kSipFailure for numbers, tokens and pointers.
constexpr uint32_t kSipDsmCountDiffers = 7098;
constexpr uint32_t kSipDsmChoiceDiffers = 7099;
constexpr uint32_t kSipDsmStringDiffers = 7100;
constexpr uint32_t kSipDsmUriDiffers = 7101;
constexpr uint32_t kSipDsmIpv4Differs = 7102;
constexpr uint32_t kSipDsmIpv6Differs = 7103;
constexpr uint32_t kSipDsmBadElementType = 7104;

enum class SipElementType : uint32_t {
  Choice = 1,              // A selector from 1 up, and a union.
  Sequence = 2,            // A record.
  SequenceOf = 3,          // A count and an array of pointers.
  Pointer = 5,             // Null is absent.
  ConditionalPointer = 6,  // A token's kind, and its text when the kind is Other.
  Scalar = 7,              // Plain bytes of any width.
  String = 24,
  Uri = 25,
  Ipv4Address = 26,
  Ipv6Address = 27,
};

struct SipAbnfElmDefS {
  SipElementType ulElmnType;
  uint32_t ulElmnSize;                       // To allocate when the element stands alone.
  uint32_t ulOffset;                         // Within its parent.
  uint32_t ulPointerOffset;                  // Of a list's array or a token's text, from the element's start.
  int32_t iCondition;                        // The kind for which a token has a text.
  bool bEmptyIsAbsent;                       // A list that means the same as a null pointer when it is empty.
  const SipAbnfElmDefS* pstTarget;           // A list's item, or what a pointer points to.
  std::span<const SipAbnfElmDefS> children;  // A record's fields, or the alternatives of a choice.
};

// What a copy answers when something inside a record or behind a pointer failed.
enum class SipCopyReport { BadArgument, Cause };

// Overwrites `target`, and leaves it zeroed when it fails.
uint32_t SipDsmCopyGeneralField(SipMemCp* memCp, const void* source, void* target, const SipAbnfElmDefS& def,
                                SipCopyReport report = SipCopyReport::BadArgument);
// The same into a new record.
uint32_t SipDsmCloneGeneralField(SipMemCp* memCp, const void* source, void*& out, const SipAbnfElmDefS& def,
                                 SipCopyReport report);
// Frees what `value` holds and zeroes it. kSipBadArgument for an empty list, and for a choice with a selector out of
// range, whose union is then left alone.
uint32_t SipDsmFreeGeneralField(SipMemCp* memCp, void* value, const SipAbnfElmDefS& def);
// kSipOk when equal.
uint32_t SipDsmCompareGeneralField(const void* a, const void* b, const SipAbnfElmDefS& def);

// The items of a list element. `parent` is the record that the element's offset refers to.
int32_t& SipDsmListCount(void* parent, const SipAbnfElmDefS& list);
void**& SipDsmListArray(void* parent, const SipAbnfElmDefS& list);
