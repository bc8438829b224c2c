// Makes RSA certificates at run time, so that no key is kept in the repository.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test {

// A certificate and its private key, as files.
struct Credentials {
  std::string certificatePath;
  std::string keyPath;
};

struct IssueOptions {
  std::string keyPassword{};  // Empty: the key is stored in the clear.
  bool der = false;           // DER in place of PEM.
  bool expired = false;
  std::vector<std::string> otherHosts{};  // Named beside the first, as it is.
};

// A root certificate and what it has signed. The files lie in a temporary folder that goes with this object.
class CertificateAuthority {
 public:
  explicit CertificateAuthority(const std::string& name = "Test Root");
  ~CertificateAuthority();

  // The root certificate as a PEM file.
  const std::string& RootPath() const;

  // A certificate for a host, good for both a server and a client. It names a host name as a DNS name and an address
  // as an IP address.
  Credentials Issue(const std::string& hostName = "localhost", const IssueOptions& options = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The bytes of a file, for loading certificates from memory.
std::string FileContents(const std::string& path);

// The suites below TLS 1.3 that need no certificate and still encrypt, as this machine's OpenSSL offers them, asked at
// run time: some builds have none. Each is 0x03000000 plus the suite's IANA number.
std::vector<uint32_t> AnonymousSuites();
// Why a test that needs one of them is skipped.
inline constexpr char kNoAnonymousSuite[] = "this OpenSSL offers no anonymous cipher suite";
// Whether this machine's OpenSSL can still speak a protocol version (0x301 for TLS 1.0), at the lowest security level.
bool OffersVersion(int version);
// Whether this machine's OpenSSL has any TLS 1.2 suite that an OpenSSL cipher string such as "ECDHE+AESGCM" names.
bool OffersSuites(const std::string& cipherString);
// Whether a client that speaks only `version` (0x303 for TLS 1.2) and offers only the suites of `cipherString`
// completes a handshake with the TLS listener at the loopback port. It checks no certificate, and gives up after a few
// seconds.
bool Handshakes(uint16_t port, int version, const std::string& cipherString);

}  // namespace test
