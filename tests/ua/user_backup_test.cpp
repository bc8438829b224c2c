// The backup records of sessions and subscriptions, taken over by a library that was started anew.
#include <cstring>

#include "ua/dialog/backup.h"
#include "ua/session/backup/record.h"
#include "ua/session/backup/restart.h"
#include "ua/session_fixture.h"
#include "ua/subscription/backup.h"
#include "ua/subscription/block.h"

using testing::ElementsAre;
using Module = SipBackupModule;
using Bytes = std::vector<uint8_t>;

namespace {

// Each test makes one connection in a new library, so every index is the first.
constexpr uint32_t kFirst = 0;
constexpr size_t kAmple = 4096;

// The buffer shrinks from 4096 bytes to what the packer reports, so an empty result means that it
// succeeded and wrote nothing.
Bytes Pack(SipBackupPackFn pack) {
  Bytes record(kAmple);
  uint32_t length = 0;
  EXPECT_EQ(pack(kUa, kFirst, record, length), kOk);
  record.resize(length);
  return record;
}

// Only whole words are taken: 30 bytes give 7 words, and the last 2 bytes are left out.
std::vector<uint32_t> Words(const Bytes& record) {
  std::vector<uint32_t> words(record.size() / sizeof(uint32_t));
  std::memcpy(words.data(), record.data(), words.size() * sizeof(uint32_t));
  return words;
}

// `offset` counts bytes, not words, since some fields sit at places such as 13. The word must fit
// in the record; the caller's copy stays unchanged.
Bytes WithWordAt(Bytes record, size_t offset, uint32_t word) {
  std::memcpy(&record[offset], &word, sizeof word);
  return record;
}

class UserBackup : public SessionTest {
 protected:
  // SetUp also empties the recorder and returns the slots to their defaults. Forgetting the old
  // messages lets a later check that the peer received nothing speak of the new library alone.
  // Records must be packed before this.
  void Restart() {
    Stop();
    SetUp();
    peer.Forget();
  }

  // `dialog` may be empty.
  void TakeOver(Module module, const Bytes& user, const Bytes& dialog) {
    Restart();
    if (!dialog.empty()) {
      ASSERT_EQ(SipBackupUnpackBlock(Module::Dialog, kUa, kFirst, dialog), kOk);
    }
    ASSERT_EQ(SipBackupUnpackBlock(module, kUa, kFirst, user), kOk);
    // Both modules finish one mode before the next begins, and the dialog goes ahead of its user
    // in each.
    for (const uint32_t mode : {kSipUaBackupRebuildPools, kSipUaBackupCheckUsers}) {
      ASSERT_EQ(SipBackupRebuildBlock(Module::Dialog, kUa, mode), kOk);
      ASSERT_EQ(SipBackupRebuildBlock(module, kUa, mode), kOk);
    }
  }
  void TakeOverCall() { TakeOver(Module::Session, Pack(SipUaSsmPackBackupData), Pack(SipUaDlmPackData)); }

  // We place the call, so "uac" makes the library the refresher and "uas" the peer.
  Call TimedCall(const std::string& refresher) {
    return CallPeer({"Session-Expires: 1800"},
                    {"Session-Expires: 1800;refresher=" + refresher, "Require: timer", kAllowsUpdate});
  }

  // A cut anywhere, or any of the other faults, is refused and leaves the block free.
  void ExpectRefusals(SipBackupUnpackFn unpack, const Bytes& record, std::vector<Bytes> faulty, auto isUsed) {
    // Adds each proper prefix, the empty one included: a record of 40 bytes gives cuts of 0 to 39
    // bytes.
    for (auto end = record.begin(); end != record.end(); ++end) faulty.emplace_back(record.begin(), end);
    Restart();
    for (const Bytes& bytes : faulty) {
      EXPECT_EQ(unpack(kUa, kFirst, bytes), kFailed) << bytes.size();
      EXPECT_FALSE(isUsed(*SipUaFindObj(kUa), kFirst));
    }
  }
};

TEST_F(UserBackup, ARestoredRefresherPacksTheSameAndCarriesOn) {
  const Call call = TimedCall("uac");
  const Bytes record = Pack(SipUaSsmPackBackupData);
  EXPECT_EQ(Words(record).front(), 11u);
  EXPECT_EQ(Words(record).back(), 255u);
  TakeOverCall();
  EXPECT_EQ(Pack(SipUaSsmPackBackupData), record);

  // Checks the moment from both sides: silence at 14.999 seconds, the UPDATE at 15.
  clock.Advance(5s + 10s - 1ms);
  EXPECT_TRUE(peer.Received().empty());
  clock.Advance(1ms);
  EXPECT_EQ(peer.Receive("UPDATE").Header("Call-ID"), call.invite.Header("Call-ID"));
  HangUp(call.spConId);
}

TEST_F(UserBackup, ARestoredSessionThatThePeerRefreshesExpires) {
  TimedCall("uas");
  TakeOverCall();
  // 1768 is the interval of 1800 less 32 seconds, so the BYE leaves before the session would run
  // out at the peer.
  clock.Advance(5s + 1768s - 1ms);
  EXPECT_TRUE(peer.Received().empty());
  clock.Advance(1ms);
  const PeerMessage bye = peer.Receive("BYE");
  EXPECT_THAT(bye, HasReason("Session Timer Expires Timeout"));
  peer.Respond(bye, "200 OK");
  Await(Slot::ReleaseSsnCfm);
}

TEST_F(UserBackup, ASessionWithoutItsDialogIsDroppedInSilence) {
  CallPeer();
  TakeOver(Module::Session, Pack(SipUaSsmPackBackupData), {});
  clock.Advance(5s - 1ms);
  EXPECT_EQ(UsedBlocks()["sessions"], 1u);
  clock.Advance(1ms);
  EXPECT_THAT(UsedBlocks(), testing::IsEmpty());
  EXPECT_TRUE(Indications(Slot::RelComSsnInd).empty());
}

TEST_F(UserBackup, ARestoredCallEndsWithThePeersBye) {
  const Call call = CallPeer();
  TakeOverCall();
  PeerSendsInDialog(call.last, "BYE", 1);
  const Indication bye = Await(Slot::ReleaseSsnInd);
  // The application's ids stay good: the new library reports the call under the connection id that
  // the old one gave out.
  EXPECT_EQ(bye.spConId, call.spConId);
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, bye.spConId, kOurId, bye.txnId, Response(200)), kOk);
  EXPECT_TRUE(peer.Receive("200 BYE"));
}

TEST_F(UserBackup, AnEarlySessionIsRecordedOnlyOnRequest) {
  const auto ringingRecord = [this] {
    PeerSends("INVITE", {PeerContact(), "CSeq: 44 INVITE"});
    const Indication offered = Await(Slot::SetupSsnInd);
    EXPECT_EQ(SipUaAlertingReq(kUa, offered.spConId, kOurId, offered.txnId, Response(180, {Contact()})), kOk);
    const Bytes record = Pack(SipUaSsmPackBackupData);
    Stop();
    return Words(record);
  };
  EXPECT_THAT(ringingRecord(), ElementsAre(0));

  // `ringingRecord` has stopped the library, so the setting is in place before SetUp starts it
  // again.
  SetSoftConfig(SIP_SOFT_CONFIG_EARLY_DLG_BACKUP, 1);
  SetUp();
  const std::vector<uint32_t> words = ringingRecord();
  // Guards the iterator arithmetic below, which needs at least eight words. The 44 expected there
  // is the CSeq of the INVITE.
  ASSERT_GT(words.size(), 8u);
  EXPECT_EQ(words.front(), 8u);
  EXPECT_THAT(std::vector(words.end() - 8, words.end()), ElementsAre(7, 8, 44, testing::_, 9, 4, kFirst, 255));
}

// The length 0xFFFFFFFC is written at offset 24, so its item would start at 28. In 32 bits 28 +
// 0xFFFFFFFC wraps round to 24, which a plain check of the sum against the record's size would let
// pass.
TEST_F(UserBackup, FaultySessionRecordsAreRefused) {
  TimedCall("uac");
  const Bytes record = Pack(SipUaSsmPackBackupData);
  Bytes tooSmall(record.size() - 1);
  uint32_t length = 0;
  EXPECT_EQ(SipUaSsmPackBackupData(kUa, kFirst, tooSmall, length), kFailed);
  // The connection, the dialog and the first item's length.
  ExpectRefusals(SipUaSsmUnpackBackupData, record,
                 {WithWordAt(record, 4, 100000), WithWordAt(record, 8, 100000), WithWordAt(record, 24, 0xFFFFFFFC)},
                 SipUaSsmFindSession);
}

TEST_F(UserBackup, ARestoredSubscriptionMatchesItsNotify) {
  ASSERT_EQ(SipUaSetupRefReq(kUa, kOurId, 1, Request({From(), To(), Contact(), "Refer-To: <sip:c@127.0.0.1>"})), kOk);
  const PeerMessage refer = peer.Receive("REFER");
  // Until the REFER is answered its subscription packs to no bytes at all, whereas a free block,
  // further down, packs to a single 0.
  EXPECT_TRUE(Pack(SipUaSumPackBackupData).empty());
  peer.Respond(refer, "202 Accepted", {PeerContact()});
  const SipSpConId spConId = Await(Slot::SetupRefCfm).spConId;
  const Bytes record = Pack(SipUaSumPackBackupData);
  const Bytes dialog = Pack(SipUaDlmPackData);
  // The state, the connection, the role, the dialog and the Event's length.
  ExpectRefusals(SipUaSumUnpackBackupData, record,
                 {WithWordAt(record, 0, 1), WithWordAt(record, 4, 100000), WithWordAt(record, 8, 3),
                  WithWordAt(record, 13, 100000), WithWordAt(record, 25, 0xFFFFFFFF)},
                 SipUaSumFindSubsCb);
  EXPECT_THAT(Words(Pack(SipUaSumPackBackupData)), ElementsAre(0));

  TakeOver(Module::Subscription, record, dialog);
  clock.Advance(5s);
  const std::string event = "Event: refer;id=" + std::to_string(refer.Sequence());
  PeerSendsInDialog(refer, "NOTIFY", 1, {PeerContact(), event, "Subscription-State: active"});
  EXPECT_EQ(Await(Slot::NotifySubInd).suConId, kOurId);
  EXPECT_EQ(SipUaRelComSubCb(kUa, spConId, kOurId), kOk);
}

TEST(RestartLengths, FollowTheTimeThatHasPassed) {
  using ua::ssm::Refresher;
  const struct {
    uint32_t interval;
    Refresher role;
    ua::ssm::TimeOfDay now;
    // With the start at 1000 s and now at 1100 s, half of 1800 less 100 gives 800 s. At 1100.600
    // the time passed counts as 101 s, hence 799. For Uas the half is taken of 1768: 884 - 100 =
    // 784. At 2000 s the half is over and 1000 ms remains as the least.
    uint32_t refreshMs;
    // 1800 - 100 gives 1700 s, and for Uas 1768 - 100 gives 1668. A clock behind the start, 500
    // against 1000, counts as no time passed and leaves 1800. The largest interval does not fit 32
    // bits in milliseconds and is held at 4294967 whole seconds.
    uint32_t expiryMs;
  } cases[] = {
      {1800, Refresher::Uac, {1100, 0}, 800'000, 1'700'000},
      {1800, Refresher::Uac, {1100, 600}, 799'000, 1'699'000},
      {1800, Refresher::Uac, {500, 0}, 900'000, 1'800'000},
      {1800, Refresher::Uac, {2000, 0}, 1000, 800'000},
      {1800, Refresher::Uac, {2790, 0}, kSipNullU32, 1000},
      {1800, Refresher::Uas, {1100, 0}, 784'000, 1'668'000},
      {536'870'912, Refresher::Uac, ua::ssm::kNoTimeOfDay, 10'030, 4'294'967'000},
  };
  for (const auto& [interval, role, now, refreshMs, expiryMs] : cases) {
    const SipUaSsmSessionTimerInfo info = {
        .ulSessionInterval = interval, .enRefresherRole = role, .stTimeOfDay = {1000, 0}};
    EXPECT_THAT(SipUaSsmCalcSsnTimerRestartValue(info, 3, now), testing::FieldsAre(refreshMs, expiryMs));
  }
}

}  // namespace
