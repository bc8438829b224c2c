// What stands behind the opaque TLS handles. Private to this folder.
#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/socket.h"
#include "platform/tls/tls.h"

namespace tls {

template <auto Free>
struct Releaser {
  void operator()(auto* handle) const { Free(handle); }
};

template <typename Handle, auto Free>
using Owned = std::unique_ptr<Handle, Releaser<Free>>;

// The options bit that forbids a version, or 0 for a version that is never offered.
uint32_t ForbiddingBit(int32_t version);

// Both store this thread's last error and return false. The second takes it from OpenSSL's queue, which it empties.
bool Fail(int32_t error);
bool FailWithReason();
void ClearErrors();

// The hosts of which a verified peer's certificate must name one; none means no such check.
struct ExpectedHosts {
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> addresses;

  bool IsEmpty() const { return names.empty() && addresses.empty(); }
};

// A BIO over the object's socket. OpenSSL's own would raise SIGPIPE on a connection that the peer has reset.
BIO* NewSocketBio(TlsObject& object);

}  // namespace tls

struct TlsMethod {
  int32_t iVersion;
  uint32_t ulOffered;  // Versions, as their forbidding bits.
  uint32_t ulOptions;
};

struct TlsContext {
  tls::Owned<SSL_CTX, SSL_CTX_free> native;
  TlsMethod stMethod{};
  int iSecurityLevel = 0;  // The system's, which holds unless TLS 1.0 or 1.1 is allowed.
  tls::VerifyCallback pfVerify = nullptr;
  tls::ExpectedHosts stExpected;
  std::string strServerName;  // Empty: the hello names no server.
  std::vector<char> password;

  uint32_t AllowedVersions() const { return stMethod.ulOffered & ~stMethod.ulOptions; }
};

struct TlsObject {
  tls::Owned<SSL, SSL_free> native;  // Holds a reference to the native context.
  uint32_t ulAllowedVersions = 0;

  net::Socket socket = net::kNoSocket;
  tls::SocketReader pfRead = net::Receive;
  tls::SocketWriter pfWrite = net::Send;
  bool bEndOfStream = false;

  int32_t iOutcome = tls::kDone;
  int32_t iFailure = tls::kNoError;  // Set for good by the first failure.
  bool bWriteUnfinished = false;
  bool bCloseSent = false;

  tls::VerifyCallback pfVerify = nullptr;
  tls::ExpectedHosts stExpected;  // A copy: the context may go first.
  tls::InfoCallback pfInfo = nullptr;
  tls::MessageCallback pfMessage = nullptr;
  void* pMessageArgument = nullptr;
};

struct TlsSession {
  tls::Owned<SSL_SESSION, SSL_SESSION_free> native;
};
