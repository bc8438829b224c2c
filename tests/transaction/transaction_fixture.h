// The running library with a recording TU in the user agent's place, over the real transport.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/library.h"
#include "transaction/function_tables.h"
#include "transaction/user_interface.h"

// The To tag of the one dialog that the recording TU holds.
inline constexpr std::string_view kDialogTag = "us";

// What tells one transaction's messages from another's.
struct Ids {
  std::string branch = "z9hG4bK1";
  bool overTcp = false;
  std::string toTag;
  HeaderLines more;
  bool overTls = false;  // A stream, as over TCP, through our TLS listener.
};

class TransactionTest : public LibraryTest {
 public:
  // Each call up, as a few words: "request BYE", "response 486 INVITE", "matched CANCEL"...
  std::vector<std::string> heard;
  std::string lastMessage;  // The text of the last message that came up.
  MsgRef lastRequest;
  uint32_t serverTxn = kSipNullU32;
  SipRefStringPtr lastEncoded;
  size_t arrivals = 0;  // Messages that reached the transport layer.

  // Run inside the calls up.
  std::function<uint32_t()> onRequest;
  std::function<void(uint32_t txnObjId)> onResponse;
  std::function<void()> onTimeout;
  bool refuseSends = false;  // Makes the transport refuse outgoing messages.

 protected:
  static constexpr uint16_t kContext = 0;
  static constexpr uint16_t kUser = 3;
  static constexpr uint32_t kObject = 7;

  void SetUp() override;
  ~TransactionTest() override;

  // The TU's side.
  MsgRef OwnRequest(const std::string& method, const Ids& ids = {}) const;
  TptNwInfo PathToPeer(bool overTcp = false) const;
  TptNwInfo PathToPeer(const Ids& ids) const;
  uint32_t StartRequest(const MsgRef& request, const TptNwInfo& path, uint32_t& txnObjId);
  // Gives the transaction's id.
  uint32_t Send(const std::string& method, const Ids& ids = {});
  uint32_t Cancel(uint32_t inviteTxn, uint32_t& cancelTxn);
  uint32_t Take() { return SipTxnHiSfRequestAck(kContext, kUser, serverTxn, kObject); }
  // Answers the last request that came up.
  uint32_t Answer(int32_t status, uint32_t flags = 0, const std::string& toTag = "us");
  uint32_t Terminate(uint32_t txnObjId, SipTxnTerminateMode mode);

  // The peer's side. The last two return when the library has done all that the message leads to.
  std::string PeerRequest(const std::string& method, const Ids& ids = {}) const;
  void Deliver(const std::string& text, int connection = -1);
  void Reply(const PeerMessage& request, std::string_view status) {
    Deliver(request.Response(status), request.connection);
  }

  // Where we listen for TLS, once a test has enabled it.
  const uint16_t tlsPort = FreePort();

  static int32_t InUse();
  // By which the transport's report names the transaction's last send.
  static uint32_t StampOf(uint32_t txnObjId);
};
