#include "ua/session/backup/extension_items.h"

using namespace ua::ssm;

namespace {

// Every field is one word in the record, a flag too. Each list of fields is written once, for both directions.
struct PutWords {
  ua::BackupWriter& out;
  template <typename... Field>
  void operator()(const Field&... fields) const {
    (out.Put(static_cast<uint32_t>(fields)), ...);
  }
};

struct GetWords {
  ua::BackupReader& in;
  template <typename... Field>
  void operator()(Field&... fields) const {
    ((fields = static_cast<Field>(in.Get<uint32_t>())), ...);
  }
};

void UpdateFields(auto& info, auto words) { words(info.enSupportedByPeer, info.enSupportedByUser); }

void SessionTimerFields(auto& info, auto words) {
  words(info.ulSessionInterval, info.ulOwnMinSE, info.enRefresherRole, info.enTimerTagInRqst, info.enOwnRefresherParam,
        info.enRefresherInRqst, info.ulSsnExpInRqst, info.ulMinSEInRqst, info.bIntervalTimerOn, info.bExpiresTimerOn,
        info.bSsnTimerNegotiated);
}

void TimeOfDayFields(auto& time, auto words) { words(time.ulSeconds, time.ulMilliseconds); }

void Rel1xxOptionFields(auto& info, auto words) { words(info.enExtPref, info.enPeerExtPref); }

void Rel1xxNumberFields(auto& data, auto words) {
  words(data.ulNextRSeq, data.ulRetransInterval, data.ulLastRSeqRecvd, data.bPrackSent);
}

void Rel1xxRecordFields(auto& records, auto words) {
  for (auto& record : records) words(record.bIsUsed, record.ulRSeq, record.ulPrackTxnId, record.en1xxRelState);
}

void WriteRel1xxData(const SipUaSsm1xxRelData& data, State state, ua::BackupWriter& out) {
  ua::WriteItem(out, Item::Rel1xxNumbers, [&] { Rel1xxNumberFields(data, PutWords{out}); });
  if (IsAnyOf(state, State::ProvisionalRecvd, State::UserAckWaiting)) {
    ua::WriteItem(out, Item::CallerRecords, [&] { Rel1xxRecordFields(data.astUacRec, PutWords{out}); });
  } else if (IsAnyOf(state, State::ProvisionalSent, State::PeerAckWaiting)) {
    ua::WriteItem(out, Item::CalleeRecords, [&] { Rel1xxRecordFields(data.astUasRec, PutWords{out}); });
  }
}

void ReadRel1xxRecords(Rel1xxRecords& records, ua::BackupReader& in) {
  Rel1xxRecordFields(records, GetWords{in});
  for (Rel1xxRecord& record : records) {
    if (!record.bIsUsed) continue;
    in.Require(record.en1xxRelState <= Rel1xxState::WaitRetriedPrack);
    // The PRACK's transaction has not survived.
    if (record.en1xxRelState == Rel1xxState::WaitPrackResponse) record.en1xxRelState = Rel1xxState::WaitPrack;
  }
}

}  // namespace

void SipUaSsmUpdateGetInfo(const SipUaSsmData& session, ua::BackupWriter& out) {
  if (!session.pstUpdateInfo) return;
  ua::WriteItem(out, Item::Update, [&] { UpdateFields(*session.pstUpdateInfo, PutWords{out}); });
}

// The record does not tell an Allow that the peer sent from one presumed, so a peer that allowed UPDATE is taken to
// have listed it.
void SipUaSsmUpdateSetInfo(SipUaSsmData& session, ua::BackupReader& in) {
  SipUaSsmUpdateInfo& update = Created(session.pstUpdateInfo);
  UpdateFields(update, GetWords{in});
  update.bListedByPeer = update.enSupportedByPeer == UpdateSupport::Yes;
  ua::ReadInnerItems(in, ua::SkipItem);
}

void SipUaSsmSessionTimerGetInfo(const SipUaSsmData& session, ua::BackupWriter& out) {
  if (!session.pstSessionTimerInfo) return;
  const SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  ua::WriteItem(out, Item::SessionTimer, [&] {
    SessionTimerFields(info, PutWords{out});
    ua::WriteItem(out, Item::TimeOfDay, [&] { TimeOfDayFields(info.stTimeOfDay, PutWords{out}); });
  });
}

void SipUaSsmSessionTimerSetInfo(SipUaSsmData& session, ua::BackupReader& in) {
  SipUaSsmSessionTimerInfo& info = session.pstSessionTimerInfo.emplace();
  SessionTimerFields(info, GetWords{in});
  in.Require(std::max({info.enRefresherRole, info.enOwnRefresherParam, info.enRefresherInRqst}) <= Refresher::Uas);
  ua::ReadInnerItems(in, [&](uint32_t tag, ua::BackupReader& data) {
    if (Item{tag} == Item::TimeOfDay) TimeOfDayFields(info.stTimeOfDay, GetWords{data});
  });
  session.bSessionTimerEnabled = true;
}

void SipUaSsm1xxRelGetInfo(const SipUaSsmData& session, ua::BackupWriter& out) {
  if (!session.pst1xxRelInfo) return;
  const SipUaSsm1xxRelInfo& info = *session.pst1xxRelInfo;
  ua::WriteItem(out, Item::Rel1xx, [&] {
    Rel1xxOptionFields(info, PutWords{out});
    if (info.pst1xxRelData) WriteRel1xxData(*info.pst1xxRelData, session.enState, out);
  });
}

void SipUaSsm1xxRelSetInfo(SipUaSsmData& session, ua::BackupReader& in) {
  SipUaSsm1xxRelInfo& info = Created(session.pst1xxRelInfo);
  Rel1xxOptionFields(info, GetWords{in});
  SipUaSsm1xxRelData& restored = Created(info.pst1xxRelData);
  ua::ReadInnerItems(in, [&](uint32_t tag, ua::BackupReader& data) {
    if (Item{tag} == Item::Rel1xxNumbers) Rel1xxNumberFields(restored, GetWords{data});
    if (Item{tag} == Item::CallerRecords) ReadRel1xxRecords(restored.astUacRec, data);
    if (Item{tag} == Item::CalleeRecords) ReadRel1xxRecords(restored.astUasRec, data);
  });
  session.b100RelEnabled = true;
}
