// What adding to the address hash and removing from it log about a chain that is not as it should be.
#pragma once

#include "socket/table/hash/walk_report.h"

namespace zant {

// The parts are the text for a bad index in the table entry itself, the texts for a bad index
// further along, and those for a chain that is too long, the last two with one text per chain
// level. Adding reports on FindGroup alone, so the exact table needs one level here and the other
// tables two. Lead names the values printed before the row and column, and the placeholders must
// keep its order: IndexPoolSocket is index, pool size, link.
inline constexpr WalkTexts kExactAddTexts = {
    {Lead::IndexPoolSocket,
     " Hash Node Index OverFlow(ulFirstNodeIdx = %u), ZANT_HASH_NODE_POOL_NUM(%u), ulSocketId(%u), ulHashIdx1(%u), "
     "ulHashIdx2(%u). ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p),ulVrfID(%u). "},
    {{Lead::IndexPoolSocket,
      " Hash Node Index OverFlow(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulSocketId(%u), ulHashIdx1(%u), "
      "ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u). "}},
    {{Lead::Socket,
      "Hash Table is abnormal. ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
      "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u). "}},
};

// Serves the outermost chain of both tables that leave out the source port. With Lead::None the
// values begin with the row.
inline constexpr WalkText kAddressGroupsTooLong = {
    Lead::None,
    "Hash Table is abnormalulHashIdx1(%u), ulHashIdx2(%u),ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
    "pstDstIp(%p),ulVrfID(%u)"};

// The two levels are the chain of address groups and, inside a group, the chain of port groups.
inline constexpr WalkTexts kNoSrcPortAddTexts = {
    {Lead::IndexPool,
     " Hash Node Index OverFlow(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
     "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p),ulVrfID(%u)."},
    {{Lead::IndexPool,
      " Hash Node Index OverFlow(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
      "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p),ulVrfID(%u). "},
     {Lead::IndexPool,
      " Hash Node Index OverFlow(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulHashIdx1(%u), ulHashIdx2(%u) ulSrcPort(%u), "
      "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u). "}},
    {kAddressGroupsTooLong,
     {Lead::None,
      "Hash Table is abnormalulHashIdx1(%u), ulHashIdx2(%u),ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
      "pstDstIp(%p),ulVrfID(%u). "}},
};

// Used twice below, for the index in the table entry and for the chain of address groups.
inline constexpr WalkText kRemoteAddressOverflow = {
    Lead::IndexPool,
    " Hash Node Index OverFlow(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
    "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p),ulVrfID(%u)"};

// The second text for a long chain prints the current index and the pool size, which the first
// does not, so their Leads differ. A Lead and its format have to be changed together.
inline constexpr WalkTexts kNoSrcEndPointAddTexts = {
    kRemoteAddressOverflow,
    {kRemoteAddressOverflow,
     {Lead::IndexPool,
      " Hash Node Index OverFlow(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
      "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u)"}},
    {kAddressGroupsTooLong,
     {Lead::IndexPool,
      "Hash Table is abnormalulCurNodeIdx(%u), ZANT_HASH_NODE_POOL_NUM(%u), ulHashIdx1(%u), "
      "ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u)"}},
};

// Differs from kGroupMissing just in the closing full stop, and the names do not tell the chain
// level: both serve several levels below. Other sources of the hash define constants of the same
// names in unnamed namespaces, so including this header there would make the names ambiguous.
inline constexpr WalkText kNodeMissing = {
    Lead::IndexSocket,
    "Invalid ulCurNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
    "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u) "};
inline constexpr WalkText kGroupMissing = {
    Lead::IndexSocket,
    "Invalid ulCurNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
    "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u). "};
inline constexpr WalkText kRemovalTooLong = {
    Lead::Socket,
    "Program is in end up!ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
    "pstDstIp(%p), ulVrfID(%u). "};

// Removing also searches the members of the group it finds, which adds one level to those for
// adding: two here, three in the sets below.
inline constexpr WalkTexts kExactRemoveTexts = {
    {Lead::IndexSocket,
     "Invalid ulFirstHashNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
     "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u). "},
    {{Lead::IndexSocket,
      "Invalid ulCurNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
      "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u)"},
     kNodeMissing},
    {{Lead::Socket, "Del ulSocketId = %u Error! Program is in end up"},
     {Lead::SocketSteps,
      "Del ulSocketId = %u Error! Program is in end upulLoopCount(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
      "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u) "}},
};

inline constexpr WalkTexts kNoSrcPortRemoveTexts = {
    {Lead::Index,
     "Invalid ulFirstNodeIdx(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
     "pstDstIp(%p), ulVrfID(%u)"},
    {{Lead::IndexSocket,
      "Invalid ulCurNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u) ulSrcPort(%u), ulDesPort(%u), "
      "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u). "},
     kGroupMissing,
     kGroupMissing},
    {kRemovalTooLong, kRemovalTooLong, kRemovalTooLong},
};

// Some formats stop after the row and column, or before them. Values can be left out from the end
// of the list, but not from its middle.
inline constexpr WalkTexts kNoSrcEndPointRemoveTexts = {
    {Lead::Index, "Invalid ulFirstNodeIdx(%u), ulHashIdx1(%u), ulHashIdx2(%u)"},
    {kGroupMissing, kNodeMissing, {Lead::Index, "Invalid ulCurNodeIdx(%u), ulHashIdx1(%u), ulHashIdx2(%u)"}},
    {kRemovalTooLong,
     {Lead::Socket,
      "Program is in end up!ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
      "pstDstIp(%p), ulVrfID(%u)"},
     {Lead::None, "Program is in end up!"}},
};

}  // namespace zant
