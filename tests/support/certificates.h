// Makes RSA certificates at run time, so that no key is kept in the repository.
#pragma once

#include <memory>
#include <string>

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
};

// A root certificate and what it has signed. The files lie in a temporary folder that goes with this object.
class CertificateAuthority {
 public:
  explicit CertificateAuthority(const std::string& name = "Test Root");
  ~CertificateAuthority();

  // The root certificate as a PEM file.
  const std::string& RootPath() const;

  // A certificate for a host name, good for both a server and a client.
  Credentials Issue(const std::string& hostName = "localhost", const IssueOptions& options = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The bytes of a file, for loading certificates from memory.
std::string FileContents(const std::string& path);

}  // namespace test
