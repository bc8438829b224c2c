/*
 * Makes certificates and keys with OpenSSL, writes them to disk, and reports what the local
 * OpenSSL can negotiate. CertificateAuthority writes a root when it is constructed. Issue then has
 * Sign build each host certificate in memory, and the two Write helpers store it and its key.
 * KeyOf ties the signatures together: the issuer's name leads to the same key that the root
 * carries. Those steps throw through Require, while the OpenSSL queries and the handshake at the
 * end report failure as false or an empty list.
 */
#include "support/certificates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace test {
namespace {

using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;
using File = std::unique_ptr<BIO, decltype(&BIO_free)>;

constexpr size_t kKeyBits = 2048;
constexpr long kDaySeconds = 24 * 60 * 60;

void Require(bool succeeded, const char* what) {
  if (!succeeded) throw std::runtime_error(std::string("test certificates: cannot ") + what);
}

// Making a key is slow, so each name keeps its own for the life of the process.
EVP_PKEY* KeyOf(const std::string& name) {
  static std::map<std::string, std::shared_ptr<EVP_PKEY>> keys;
  // Looking up a new name inserts an empty pointer. If generation fails, Require throws and the
  // empty entry stays, so a later call for that name tries again.
  auto& key = keys[name];
  if (!key) key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", kKeyBits), EVP_PKEY_free);
  Require(key != nullptr, "make a key");
  // The map keeps ownership, so callers must not free the key.
  return key.get();
}

// The length of -1 makes OpenSSL measure the text up to its NUL. The location of -1 with set 0
// appends the entry as a name component of its own.
void SetCommonName(X509_NAME* target, const std::string& name) {
  X509_NAME_add_entry_by_txt(target, "CN", MBSTRING_UTF8, reinterpret_cast<const uint8_t*>(name.c_str()), -1, -1, 0);
}

// The null context limits this to extensions whose value needs nothing from the subject or issuer
// certificate. X509_add_ext stores a copy, so the extension made here is freed here.
void AddExtension(X509* certificate, int nid, const std::string& value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, nid, value.c_str());
  Require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "add an extension");
  X509_EXTENSION_free(extension);
}

// OpenSSL's parser takes both IPv4 and IPv6 text and returns null for anything else, and freeing
// null does nothing.
bool IsAddress(const std::string& host) {
  ASN1_OCTET_STRING* address = a2i_IPADDRESS(host.c_str());
  const bool isAddress = address != nullptr;
  ASN1_OCTET_STRING_free(address);
  return isAddress;
}

std::string AlternativeNames(const std::string& subject, const std::vector<std::string>& otherHosts) {
  const auto entry = [](const std::string& host) { return (IsAddress(host) ? "IP:" : "DNS:") + host; };
  std::string names = entry(subject);
  for (const std::string& host : otherHosts) names += "," + entry(host);
  return names;
}

Certificate Sign(const std::string& subject, const std::string& issuer, long serial, bool expired,
                 const std::vector<std::string>& otherHosts = {}) {
  Certificate certificate(X509_new(), X509_free);
  X509* native = certificate.get();
  // Extensions exist only in version 3 certificates.
  X509_set_version(native, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(native), serial);
  X509_gmtime_adj(X509_getm_notBefore(native), -2 * kDaySeconds);
  // Both times are offsets from now. An expired certificate runs from two days ago to one day ago,
  // so its period is still well formed and only its end has passed.
  X509_gmtime_adj(X509_getm_notAfter(native), expired ? -kDaySeconds : kDaySeconds);
  SetCommonName(X509_get_subject_name(native), subject);
  SetCommonName(X509_get_issuer_name(native), issuer);
  X509_set_pubkey(native, KeyOf(subject));
  // Equal names mean a self-signed root, which must be marked as a CA before verifiers accept it
  // as an issuer. A host that shares the authority's name would take this branch too and get no
  // alternative names.
  if (subject == issuer) {
    AddExtension(native, NID_basic_constraints, "critical,CA:TRUE");
  } else {
    AddExtension(native, NID_subject_alt_name, AlternativeNames(subject, otherHosts));
  }
  // Signing comes last because the signature covers every field set above. X509_sign returns the
  // signature's size, hence the test for more than zero.
  Require(X509_sign(native, KeyOf(issuer), EVP_sha256()) > 0, "sign");
  return certificate;
}

File Create(const std::string& path) {
  File file(BIO_new_file(path.c_str(), "wb"), BIO_free);
  Require(file != nullptr, "create a file");
  return file;
}

void WriteCertificate(const std::string& path, const Certificate& certificate, bool der) {
  const auto write = der ? i2d_X509_bio : PEM_write_bio_X509;
  // The file from Create lives until the end of this statement, so it is closed before the
  // function returns.
  Require(write(Create(path).get(), certificate.get()) == 1, "write a certificate");
}

void WriteKey(const std::string& path, EVP_PKEY* key, const IssueOptions& options) {
  const auto write = options.der ? i2d_PKCS8PrivateKey_bio : PEM_write_bio_PKCS8PrivateKey;
  const std::string& password = options.keyPassword;
  // With a null cipher the key is written unencrypted and the password is not used. The choice is
  // independent of DER or PEM.
  const EVP_CIPHER* cipher = password.empty() ? nullptr : EVP_aes_128_cbc();
  const int length = static_cast<int>(password.size());
  Require(write(Create(path).get(), key, cipher, password.c_str(), length, nullptr, nullptr) == 1, "write a key");
}

}  // namespace

struct CertificateAuthority::State {
  std::string name;
  // mkdtemp replaces the six X characters in place, so this is a usable path only once the
  // constructor has called it.
  std::string folder = std::filesystem::temp_directory_path() / "ucsip-certificates-XXXXXX";
  std::string rootPath;
  // The root takes 1. Issue increments before use, so the first host gets serial 2 and the files
  // 2.crt and 2.key.
  long serial = 1;
};

CertificateAuthority::CertificateAuthority(const std::string& name) : state_(std::make_unique<State>()) {
  state_->name = name;
  Require(mkdtemp(state_->folder.data()) != nullptr, "create a folder");
  state_->rootPath = state_->folder + "/root.pem";
  WriteCertificate(state_->rootPath, Sign(name, name, state_->serial, false), false);
}

CertificateAuthority::~CertificateAuthority() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal without throwing from the destructor.
  std::filesystem::remove_all(state_->folder, ignored);
}

const std::string& CertificateAuthority::RootPath() const { return state_->rootPath; }

// Each call has its own serial and files, but two calls for the same host share one key.
Credentials CertificateAuthority::Issue(const std::string& hostName, const IssueOptions& options) {
  const std::string stem = state_->folder + "/" + std::to_string(++state_->serial);
  const Credentials credentials{stem + ".crt", stem + ".key"};
  WriteCertificate(credentials.certificatePath,
                   Sign(hostName, state_->name, state_->serial, options.expired, options.otherHosts), options.der);
  WriteKey(credentials.keyPath, KeyOf(hostName), options);
  return credentials;
}

std::string FileContents(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<uint32_t> AnonymousSuites() {
  std::vector<uint32_t> ids;
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_method()), SSL_CTX_free);
  // Level 0, as the library chooses for a link that verifies no one; a failure means that none matched.
  if (!context || SSL_CTX_set_cipher_list(context.get(), "aNULL:!eNULL:@SECLEVEL=0") != 1) return ids;
  const auto* suites = SSL_CTX_get_ciphers(context.get());
  for (int i = 0; i < sk_SSL_CIPHER_num(suites); ++i) {
    const SSL_CIPHER* suite = sk_SSL_CIPHER_value(suites, i);
    // The cipher string does not govern TLS 1.3 suites, which stay in the context's list, so this
    // test filters them out.
    if (SSL_CIPHER_get_auth_nid(suite) == NID_auth_null) ids.push_back(SSL_CIPHER_get_id(suite));
  }
  return ids;
}

bool OffersVersion(int version) {
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_method()), SSL_CTX_free);
  // Equal lower and upper bounds leave just the version in question.
  if (!context || SSL_CTX_set_min_proto_version(context.get(), version) != 1 ||
      SSL_CTX_set_max_proto_version(context.get(), version) != 1) {
    return false;
  }
  SSL_CTX_set_cipher_list(context.get(), "ALL:@SECLEVEL=0");
  const std::unique_ptr<SSL, decltype(&SSL_free)> connection(SSL_new(context.get()), SSL_free);
  // Empty when the build leaves the version out.
  STACK_OF(SSL_CIPHER)* suites = connection ? SSL_get1_supported_ciphers(connection.get()) : nullptr;
  // The count of a null stack is -1, so a missing connection also gives false.
  const bool offered = sk_SSL_CIPHER_num(suites) > 0;
  sk_SSL_CIPHER_free(suites);
  return offered;
}

bool Handshakes(uint16_t port, int version, const std::string& cipherString) {
  constexpr timeval kPatience = {.tv_sec = 5};
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  if (!context || SSL_CTX_set_min_proto_version(context.get(), version) != 1 ||
      SSL_CTX_set_max_proto_version(context.get(), version) != 1 ||
      SSL_CTX_set_cipher_list(context.get(), (cipherString + ":@SECLEVEL=0").c_str()) != 1) {
    return false;
  }
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) return false;
  // The limit applies to each read, not to the handshake as a whole.
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &kPatience, sizeof kPatience);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool completed = false;
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::unique_ptr<SSL, decltype(&SSL_free)> connection(SSL_new(context.get()), SSL_free);
    completed = connection && SSL_set_fd(connection.get(), socket) == 1 && SSL_connect(connection.get()) == 1;
  }
  // SSL_set_fd leaves the descriptor with the caller, so it is closed here, after the connection
  // object is gone.
  close(socket);
  return completed;
}

bool OffersSuites(const std::string& cipherString) {
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_method()), SSL_CTX_free);
  // OpenSSL fails the call when the string selects no suite below TLS 1.3.
  return context && SSL_CTX_set_cipher_list(context.get(), cipherString.c_str()) == 1;
}

}  // namespace test
