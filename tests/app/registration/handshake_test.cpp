// A TLS line whose server takes the connection and then drops it before the handshake ends.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <ucsip/transport.h>

#include "app/registration/fixture.h"
#include "support/certificates.h"

namespace {

// Accepts each connection and closes it once the client's first handshake bytes have come, so that the handshake is
// under way when the connection drops (a close before any byte is a lost connection, 834, not a failed handshake).
class Dropper {
 public:
  Dropper() {
    const sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0)
      throw std::runtime_error("cannot listen");
  }
  ~Dropper() {
    for (const int connection : open_) close(connection);
    close(listener_);
  }
  Dropper(const Dropper&) = delete;
  Dropper& operator=(const Dropper&) = delete;

  void DropAll() {
    for (int connection; (connection = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
      open_.push_back(connection);
    }
    std::erase_if(open_, [this](int connection) {
      char hello[kReadSize];
      if (recv(connection, hello, sizeof hello, 0) <= 0 && errno == EAGAIN) return false;
      ++dropped;
      close(connection);
      return true;
    });
  }

  const uint16_t port = FreePort();
  int dropped = 0;

 private:
  static constexpr size_t kReadSize = 512;
  int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  std::vector<int> open_;
};

using Handshake = RegistrationTest;

TEST_F(Handshake, DroppedByTheServerIsAFailedHandshakeAndNoMissingSetUp) {
  const test::CertificateAuthority authority;
  Dropper server;
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TLS;
  account.astServer[0].usPort = server.port;
  ASSERT_EQ(Start(), SIP_E_OK);
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  EXPECT_TRUE(host.PumpUntil([&] {
    server.DropAll();
    return !reports.empty();
  }));
  EXPECT_GT(server.dropped, 0);
  EXPECT_THAT(TakeReports(), testing::ElementsAre("result " + std::to_string(SIP_E_STATUS_TLS_FAILED)));
}

}  // namespace
