// Lists of links. Every function takes the global lock.
#pragma once

#include <cstdint>
#include <vector>

#include "socket/core/globals.h"

// Puts the link first. It fails for a link that is listed already, and for a list without nodes.
uint32_t ZantAddToLinkList(ZantLinkList& sList, uint32_t ulSocketId);

// A link that is not listed is no failure.
uint32_t ZantDeleteFromLinkList(ZantLinkList& sList, uint32_t ulSocketId);

namespace zant {

// The ids on the list at this moment, for a walk during which links may come and go.
std::vector<uint32_t> ListedLinks(const ZantLinkList& list);

}  // namespace zant
