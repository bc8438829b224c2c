/*
 * Admits a caller to a link by checks in a fixed order: range, in use, connect id, stamp. The
 * first that fails logs its text from the rules and leaves link_ null. Once taken, the lock stays
 * until the CheckedLink is destroyed, even after a refusal.
 */
#include "socket/core/link_access.h"

#include "socket/info/statistics.h"

namespace zant {
namespace {

struct Refusal {
  const LogSite& site;
  uint32_t id;
  uint32_t given = 0;
  uint32_t stored = 0;

  // IsValid and RecordId index the socket table, so the text of a range refusal must not list
  // them.
  uint32_t ValueOf(Shown shown) const {
    switch (shown) {
      case Shown::Id: return id;
      case Shown::TableSize: return MaxSocketNum();
      case Shown::IsValid: return LinkAt(id).ucIsValid;
      case Shown::RecordId: return LinkAt(id).ulSocketId;
      case Shown::Given: return given;
      case Shown::Stored: return stored;
    }
    return 0;
  }

  void Log(Error code, const RefusalText& text) const {
    const Shown* shown = text.aenShown;
    FailWithText(site, code, text.pcFormat, ValueOf(shown[0]), ValueOf(shown[1]), ValueOf(shown[2]));
  }
};

bool Matches(const Refusal& comparison, bool judged, Error code, const RefusalText& text) {
  // With judged 0, a given 7 against a stored 9 still passes.
  if (!judged || text.pcFormat == nullptr || comparison.given == comparison.stored) return true;
  comparison.Log(code, text);
  ZantStatGlobalInfoInc(GlobalStat::VerifyFailNum, 1);
  return false;
}

}  // namespace

CheckedLink::CheckedLink(const LogSite& site, const ZantLinkIdInfo& name, const IdentityRules& rules) {
  const uint32_t id = name.ulSocketId;
  if (id >= MaxSocketNum() || gpsZantDbSocket == nullptr) {
    Refusal{site, id}.Log(rules.enRangeCode, rules.stRange);
    return;
  }

  // Locked before the record is read, so that the checks and the caller's use see the same link.
  lock_.emplace(id, site.pcFunction);
  ZantSocketInfo& link = LinkAt(id);
  if (!IsInUse(link)) {
    Refusal{site, id}.Log(rules.enInUseCode, rules.stInUse);
    if (rules.bCountNotInUse) ZantStatGlobalInfoInc(GlobalStat::VerifyFailNum, 1);
    return;
  }

  const Refusal connectId = {site, id, name.ulAppConnectId, link.ulAppConnectId};
  const Refusal stamp = {site, id, name.ulLinkEstTime, link.ulLinkEstTime};
  // A wrong connect id ends the comparison, so one call counts at most one failure.
  if (Matches(connectId, link.ucJudgeAppConnId, Error::AppConnectIdMismatch, rules.stAppConnectId) &&
      Matches(stamp, link.ucJudgeEstTime, Error::EstTimeMismatch, rules.stEstTime)) {
    link_ = &link;
  }
}

}  // namespace zant
