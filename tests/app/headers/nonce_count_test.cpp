// The nonce count of digest credentials, across all the managers of a line that answer one server's challenges.
#include <ucsip/presence.h>
#include <ucsip/subscription.h>
#include <ucsip/transfer.h>

#include <vector>

#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/registered_line.h"

namespace {

using testing::ElementsAre;

class NonceCount : public RegisteredLineTest, public CallRig {
 protected:
  // The call rig works on the library rig inside this same object. Bases are constructed in the
  // order they are listed, so that part already exists when its reference is handed over.
  NonceCount() : CallRig(static_cast<LibraryRig&>(*this)) {}
  // Runs while both bases are still whole, before either is destroyed.
  ~NonceCount() override { Stop(); }

  // Starts the library without registering, so that the test itself sees and notes the first
  // REGISTER.
  void SetUp() override { ASSERT_EQ(Start(), SIP_E_OK); }

  // Notes what the next such request carries, then answers it.
  PeerMessage Answer(std::string_view what, std::string_view status, const HeaderLines& headers = {},
                     std::string_view body = {}) {
    const PeerMessage request = Note(peer.Receive(what));
    peer.Respond(request, status, headers, body);
    Settle();
    return request;
  }
  // "INVITE b 00000001" for credentials with nonce "b"; only the method when there are none.
  const PeerMessage& Note(const PeerMessage& request) {
    // An absent header reads as empty, so joining the two gives whichever one the request carries.
    const std::string credentials = request.Header("Authorization") + request.Header("Proxy-Authorization");
    std::string note(request.Method());
    if (!credentials.empty()) {
      EXPECT_TRUE(HasRightDigest(request)) << request.text;
      EXPECT_EQ(DigestField(credentials, "uri"), request.RequestUri()) << request.text;
      note += " " + DigestField(credentials, "nonce") + " " + DigestField(credentials, "nc");
    }
    notes.push_back(note);
    return request;
  }
  void Register(std::string_view status, const HeaderLines& headers) { Answer("REGISTER", status, headers); }

  std::vector<std::string> notes;
};

TEST_F(NonceCount, CountsEachRequestWithTheNonceAndStartsAgainForANewOne) {
  const std::string registrar = "WWW-Authenticate";
  const std::string proxy = "Proxy-Authenticate";
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  Register("401 Unauthorized", {Challenge(registrar, "a")});
  // The same nonce is offered again, so the count has to go on to 2 and not start over.
  Register("401 Unauthorized", {Challenge(registrar, "a")});
  Register("200 OK", {"Expires: 30"});
  // Half of the 30 seconds granted, when the refresh is sent. It reuses the nonce unasked and
  // counts 3.
  clock.Advance(15s);
  Register("200 OK", {"Expires: 30"});

  SipCallParam number{.enAim = SIP_E_CALLAIM_NORMAL};
  CopyText(number.aszRemoteNum, "2000");
  TestCall call = Dial(number);
  Note(call.invite);
  PeerAnswers(call, "407 Proxy Authentication Required", {Challenge(proxy, "b")});
  call.invite = Note(peer.Receive("INVITE"));
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  caps->astChanInfo[SIP_E_CHAN_AUDIO].enDir = SIP_E_MEDIA_DIR_SENDONLY;
  ASSERT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
  // The hold sends a second INVITE within the call, which counts on with the proxy's nonce from 1
  // to 2.
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
  PeerResponds(Note(peer.Receive("INVITE")), "200 OK", {}, PeerSdp("recvonly"));
  SipDstInfo target = {.enTransferType = SIP_E_TRANSFER_BLIND};
  CopyText(target.stCallParam.aszRemoteNum, "3000");
  ASSERT_EQ(SIP_TransferConnection(call.id, 0, &target), SIP_E_OK);
  // The first REFER carries no credentials. Challenged with the call's nonce "b", its repeat takes
  // 3, the next number after the hold.
  PeerResponds(Note(peer.Receive("REFER")), "407 Proxy Authentication Required", {Challenge(proxy, "b")});
  PeerResponds(Note(peer.Receive("REFER")), "603 Decline");
  ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
  // The BYE uses "b" for the fourth time. The new nonce "c" in the challenge then starts at 1.
  Answer("BYE", "407 Proxy Authentication Required", {Challenge(proxy, "c")});
  Answer("BYE", "200 OK");

  ASSERT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_MESSAGE_SUMMARY, nullptr), SIP_E_OK);
  // The subscription is challenged with the nonce that REGISTER has already used three times, so
  // it must go on with 4. A count kept by each manager for itself would repeat 1.
  Answer("SUBSCRIBE", "401 Unauthorized", {Challenge(registrar, "a")});
  Answer("SUBSCRIBE", "200 OK", {"Contact: <sip:notifier@" + peer.HostPort() + ">", "Expires: 3600"});
  constexpr SipPublishParam kWithDocument = {.bWithDocument = 1};
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  Answer("PUBLISH", "200 OK", {"SIP-ETag: e1", "Expires: 3600"});
  // The last registration was granted 30 seconds, so a refresh is due now. It has to carry 5, as
  // the subscription took 4 in between.
  clock.Advance(15s);
  Register("200 OK", {"Expires: 3600"});

  // The registrar's credentials go with REGISTER alone; the others answer challenges of their own.
  EXPECT_THAT(notes,
              ElementsAre("REGISTER", "REGISTER a 00000001", "REGISTER a 00000002", "REGISTER a 00000003", "INVITE",
                          "INVITE b 00000001", "INVITE b 00000002", "REFER", "REFER b 00000003", "BYE b 00000004",
                          "BYE c 00000001", "SUBSCRIBE", "SUBSCRIBE a 00000004", "PUBLISH", "REGISTER a 00000005"));
}

}  // namespace
