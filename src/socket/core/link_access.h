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
  bool IsAlive() const { return HasRecord() && !link_.ucClosingFlag; }
  // True also while the link is being released.
  bool HasRecord() const { return link_.ucIsValid && link_.ullGeneration == generation_; }

 private:
  const ZantSocketInfo& link_;
  uint64_t generation_;
};

// The values that a refusal's text can show. Each text lists the ones it takes.
enum class Shown : uint8_t { Id, TableSize, IsValid, RecordId, Given, Stored };

struct RefusalText {
  const char* pcFormat = nullptr;
  Shown aenShown[3] = {};
};

// How one operation checks the link that it is given. The defaults are the usual codes and texts. An empty text leaves
// the comparison of the connect id, or of the stamp, out.
struct IdentityRules {
  Error enRangeCode = Error::BadSocket;
  RefusalText stRange = {"ulSocketId %u > %u is Too large!", {Shown::Id, Shown::TableSize}};
  Error enInUseCode = Error::BadSocket;
  RefusalText stInUse = {"ulSocketId %u invalid or error! ucIsValid %d ulSocketId %u",
                         {Shown::Id, Shown::IsValid, Shown::RecordId}};
  RefusalText stAppConnectId = {
      "( ulAppConnectId != psSock->ulAppConnectId )!ulAppConnectId:%u;psSock->ulAppConnectId:%u",
      {Shown::Given, Shown::Stored}};
  RefusalText stEstTime = {"ulLinkEstTime:%u != psSock->ulLinkEstTime:%u", {Shown::Given, Shown::Stored}};
  // Whether a link that is not in use counts in ulVerifyFailNum. A wrong connect id or stamp always does.
  bool bCountNotInUse = true;
};

// For operations that name a link by its id alone.
inline constexpr IdentityRules kRecordRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"Too large socket num!ulSocketId(%u);ZANT_MAX_SOCKET_NUM(%u).", {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::InvalidRecord,
    .stInUse = {"Invalid Socket!psSock->ucIsValid(%d);psSock->ulSocketId(%u);ulSocketId(%u).",
                {Shown::IsValid, Shown::RecordId, Shown::Id}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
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
