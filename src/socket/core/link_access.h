// Getting at a link that a caller names, and noticing when it has gone.
#pragma once

#include <cstdint>
#include <optional>

#include "socket/core/globals.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"

namespace zant {

// Remembers one link. After a callback, or after its lock may have been given up, the record may be free or may carry
// another link.
class LinkWatch {
 public:
  explicit LinkWatch(const ZantSocketInfo& link) : link_(link), generation_(link.ullGeneration) {}
  bool IsAlive() const { return IsInUse(link_) && link_.ullGeneration == generation_; }

 private:
  const ZantSocketInfo& link_;
  uint64_t generation_;
};

// How one operation checks the link that it is given. The defaults are the usual codes and texts. A text need not use
// all of its arguments, and may pick them by position ("%3$u"). A null text leaves that comparison out.
struct IdentityRules {
  Error enRangeCode = Error::BadSocket;
  // The id, the size of the table.
  const char* pcRangeText = "ulSocketId %u > %u is Too large!";
  Error enInUseCode = Error::BadSocket;
  // The id, the record's ucIsValid, the record's ulSocketId.
  const char* pcInUseText = "ulSocketId %u invalid or error! ucIsValid %d ulSocketId %u";
  // The connect id given, the link's, the id.
  const char* pcAppConnectIdText =
      "( ulAppConnectId != psSock->ulAppConnectId )!ulAppConnectId:%u;psSock->ulAppConnectId:%u";
  // The stamp given, the link's, the id.
  const char* pcEstTimeText = "ulLinkEstTime:%u != psSock->ulLinkEstTime:%u";
  // Whether a link that is not in use counts in ulVerifyFailNum. A wrong connect id or stamp always does.
  bool bCountNotInUse = true;
};

// Locks the named link and checks that it is the one that the caller means:
//
//   const zant::CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kRules);
//   if (!link) return zant::kFailure;  // Logged and counted already.
//
// The connect id and the stamp are compared only where the link's user asked for that.
class [[nodiscard]] CheckedLink {
 public:
  CheckedLink(const LogSite& site, const ZantLinkIdInfo& name, const IdentityRules& rules);

  explicit operator bool() const { return link_ != nullptr; }
  ZantSocketInfo& operator*() const { return *link_; }
  ZantSocketInfo* operator->() const { return link_; }

 private:
  std::optional<LinkLock> lock_;
  ZantSocketInfo* link_ = nullptr;
};

}  // namespace zant
