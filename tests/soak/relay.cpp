/*
 * Carries bytes between one accepted client and a server connection opened for it, driven entirely
 * by repeated calls of Poll. Each call accepts a client if there is none, then moves at most one
 * buffer in each direction. When Pass returns false, Poll closes both ends, and a later call can
 * accept the next client.
 */
#include "relay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace {

int At(uint16_t port, int (*operation)(int, const sockaddr*, socklen_t), int socket) {
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
  return operation(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

}  // namespace

Relay::Relay(uint16_t serverPort)
    : serverPort_(serverPort), listener_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  EXPECT_TRUE(At(port, bind, listener_) == 0 && listen(listener_, SOMAXCONN) == 0);
}

Relay::~Relay() {
  Cut();
  close(listener_);
}

void Relay::Poll() {
  if (client_ < 0) {
    client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client_ < 0) return;
    server_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (At(serverPort_, connect, server_) != 0) return Cut();
  }
  // The direction towards the server is never cut, so it gets a flag of its own that stays false.
  bool never = false;
  if (!Pass(client_, server_, never) || !Pass(server_, client_, cutsNextAnswer)) Cut();
}

// Returns false when the connection is to end.
bool Relay::Pass(int from, int to, bool& cuts) {
  char buffer[16384];
  const ssize_t length = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
  // A length of 0 means the sender has closed, which ends the connection. EAGAIN only means that
  // nothing has arrived yet.
  if (length <= 0) return length < 0 && errno == EAGAIN;
  send(to, buffer, cuts ? length / 2 : length, MSG_NOSIGNAL);
  // With the flag set, 1000 received bytes become 500 sent, the flag is cleared, and false makes
  // Poll close both ends.
  return !std::exchange(cuts, false);
}

void Relay::Cut() {
  if (client_ < 0) return;
  close(std::exchange(client_, -1));
  close(std::exchange(server_, -1));
}
