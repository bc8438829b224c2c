// The notices that requests outside dialogs give the host.

#include <ucsip/ucsip.h>

#include "call_flow.h"

namespace {

class Notices : public CallFlow {
 protected:
  // Whether it was answered 200.
  bool DeskSends(const std::string& method, const std::string& type, std::string_view body) {
    // The serial gives each request its own branch and Call-ID. With the same ones the second
    // request could be taken for a repeat of the first and would not reach the host.
    const std::string serial = std::to_string(++sent_);
    peer.SendUdp(port, SipText(method + " sip:1000@127.0.0.1 SIP/2.0",
                               {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK" + serial, "Max-Forwards: 70",
                                "From: <sip:desk@127.0.0.1>;tag=1", "To: <sip:1000@127.0.0.1>",
                                "Call-ID: notice" + serial, "CSeq: 1 " + method, "Content-Type: " + type},
                               body));
    return static_cast<bool>(Sent("200 " + method));
  }

 private:
  uint32_t sent_ = 0;
};

TEST_F(Notices, NameTheSenderOfAMessageOrCommand) {
  // One recorder serves both callbacks, so the expected list shows how they differ: a MESSAGE
  // names its sender by the whole URI, an INFO command by the user part alone, "desk".
  const auto record = [this](uint32_t, const char* sender, const char* body) {
    events.push_back(std::string(sender) + " " + body);
  };
  host.On<&SipCallFnS::pfnUnifiedMessage>(record);
  host.On<&SipCallFnS::pfnInfoCommand>(record);
  ASSERT_TRUE(RegisterLine(*this));

  EXPECT_TRUE(DeskSends("MESSAGE", "message/CPIM", "MsgExt.msgSort: 1"));
  EXPECT_TRUE(DeskSends("INFO", "application/Tavrel-TAS", "cmd-type=5"));
  EXPECT_THAT(events, ElementsAre("sip:desk@127.0.0.1 MsgExt.msgSort: 1", "desk cmd-type=5"));
}

}  // namespace
