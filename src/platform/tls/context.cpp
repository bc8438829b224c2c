/*
 * Builds OpenSSL contexts and keeps their native settings in step with the versions, hosts and
 * password held beside them. A change to the offered or forbidden versions goes through
 * ApplyVersions, which derives the protocol range and the security level from the allowed set.
 * NewContext installs the hooks that judge cipher suites and verify the peer; these run during a
 * handshake, and the verifying ones find the connection's TlsObject through the app data of its
 * SSL. One catalogue, read from OpenSSL on first use, serves all contexts.
 */
#include <openssl/x509v3.h>

#include <algorithm>
#include <string>

#include "platform/tls/handles.h"
#include "platform/util/immortal.h"

namespace tls {
namespace {

#ifdef OPENSSL_NO_TLS1_3
constexpr int32_t kVersions[] = {kTls10, kTls11, kTls12};  // Ascending.
// Zero makes EnableTls13 change nothing when OpenSSL is built without TLS 1.3.
constexpr uint32_t kTls13IfAny = 0;
#else
constexpr int32_t kVersions[] = {kTls10, kTls11, kTls12, kTls13};
constexpr uint32_t kTls13IfAny = kNoTls13;
#endif
constexpr uint32_t kOldVersions = kNoTls10 | kNoTls11;

constexpr TlsMethod kMethods[] = {
    {kAnyVersion, kOldVersions | kNoTls12, kOldVersions},
    {kTls10, kNoTls10, 0},
    {kTls11, kNoTls11, 0},
};

// Refuses MD5 and SHA-1 signatures and short keys in a peer's chain when the security level no longer does.
constexpr int kLowestCertificateLevel = 1;
// In a verify parameter, -1 makes the chain follow the security level of the connection.
constexpr int kLevelOfTheConnection = -1;

constexpr unsigned char kSessionScope[] = "ucsip";

// OpenSSL's own switches cannot leave a gap: a client would offer only the versions below it. So the range is set
// here, and a handshake that ends inside the gap is failed afterwards.
void ApplyVersions(TlsContext& context) {
  const uint32_t allowed = context.AllowedVersions();
  int32_t lowest = kTls12;
  int32_t highest = kTls12;
  for (const int32_t version : kVersions) {
    if ((allowed & ForbiddingBit(version)) == 0) continue;
    lowest = std::min(lowest, version);
    // The last allowed version wins, which is the highest only because kVersions ascends.
    highest = version;
  }
  SSL_CTX* native = context.native.get();
  SSL_CTX_set_min_proto_version(native, lowest);
  SSL_CTX_set_max_proto_version(native, highest);

  // The signatures of TLS 1.0 and 1.1 pass only at security level 0.
  const bool old = (allowed & kOldVersions) != 0;
  SSL_CTX_set_security_level(native, old ? 0 : context.iSecurityLevel);
  X509_VERIFY_PARAM_set_auth_level(SSL_CTX_get0_param(native), old ? kLowestCertificateLevel : kLevelOfTheConnection);
}

struct Cipher {
  uint32_t ulId;
  std::string name;
};

// What OpenSSL knows, read once from a context of its own.
struct Catalogue {
  // A failed allocation leaves pfJudge null, which NewContext reports as an error.
  Catalogue() {
    const Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_method()));
    if (!context) return;
    pfJudge = SSL_CTX_get_security_callback(context.get());
    // SSL_CTX_set_cipher_list cannot select these. Left in, their ids would count as known in
    // SetCiphers.
    SSL_CTX_set_ciphersuites(context.get(), "");  // Those of TLS 1.3.
    SSL_CTX_set_cipher_list(context.get(), "ALL");
    const auto* all = SSL_CTX_get_ciphers(context.get());
    for (int i = 0; i < sk_SSL_CIPHER_num(all); ++i) {
      const SSL_CIPHER* cipher = sk_SSL_CIPHER_value(all, i);
      ciphers.push_back({SSL_CIPHER_get_id(cipher), SSL_CIPHER_get_name(cipher)});
    }
  }

  std::vector<Cipher> ciphers;
  int (*pfJudge)(const SSL*, const SSL_CTX*, int, int, int, void*, void*) = nullptr;
};

const Catalogue& TheCatalogue() {
  static Immortal<Catalogue> catalogue;
  return *catalogue;
}

// The security level would refuse anonymous suites to an anonymous server, and at level 0 let them bypass
// verification. The verify mode decides instead.
int JudgeSecurity(const SSL* ssl, const SSL_CTX* context, int question, int bits, int nid, void* subject, void* extra) {
  // The subject is an SSL_CIPHER only when the question is about a cipher, so this test must come
  // before the cast. Questions put to a bare context have no ssl and go to OpenSSL's own callback.
  const bool aboutCipher = (question & SSL_SECOP_OTHER_TYPE) == SSL_SECOP_OTHER_CIPHER;
  if (aboutCipher && ssl != nullptr && SSL_CIPHER_get_auth_nid(static_cast<SSL_CIPHER*>(subject)) == NID_auth_null) {
    // With kVerifyPeer an anonymous suite is refused even at level 0; with kVerifyNone it passes
    // even at level 2.
    return SSL_get_verify_mode(ssl) == SSL_VERIFY_NONE;
  }
  return TheCatalogue().pfJudge(ssl, context, question, bits, nid, subject, extra);
}

// The callback's answer replaces OpenSSL's verdict on the certificate at hand. SetVerify installs
// this hook only together with a callback, and SSL_new and NewObject copy the two at the same
// time, so pfVerify is not null here.
int ForwardVerdict(int verified, X509_STORE_CTX* store) {
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* object = static_cast<TlsObject*>(SSL_get_app_data(ssl));
  return object->pfVerify(verified, object);
}

bool NamesAnExpectedHost(X509* certificate, const ExpectedHosts& expected) {
  const auto namesHost = [certificate](const std::string& name) {
    // A wildcard counts only as a whole label; one such as w* matches nothing. Errors are
    // negative, so only 1 is a match.
    return X509_check_host(certificate, name.data(), name.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
  };
  const auto namesAddress = [certificate](const std::vector<uint8_t>& address) {
    return X509_check_ip(certificate, address.data(), address.size(), 0) == 1;
  };
  return expected.IsEmpty() || std::ranges::any_of(expected.names, namesHost) ||
         std::ranges::any_of(expected.addresses, namesAddress);
}

// The chain as OpenSSL verifies it, then the host it was issued to. OpenSSL's own host check takes one address at
// most, and would want it together with the names rather than in their place.
int VerifyChainAndHost(X509_STORE_CTX* store, void* /*argument*/) {
  // ForwardVerdict runs inside this call and may turn a bad chain into a good one, but it has no
  // say in the host check that follows.
  if (X509_verify_cert(store) != 1) return 0;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  const auto* object = static_cast<const TlsObject*>(SSL_get_app_data(ssl));
  if (NamesAnExpectedHost(X509_STORE_CTX_get0_cert(store), object->stExpected)) return 1;
  // VerifyResult reports this error later. Under kVerifyNone a client's handshake goes on despite
  // the 0.
  X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
  return 0;
}

bool IsAddressText(std::string_view text) {
  // A string_view need not end in a zero byte, which a2i_IPADDRESS needs.
  const std::string terminated(text);
  ASN1_OCTET_STRING* address = a2i_IPADDRESS(terminated.c_str());
  const bool isAddress = address != nullptr;
  ASN1_OCTET_STRING_free(address);
  return isAddress;
}

void WipePassword(TlsContext& context) {
  // Clearing only sets the size to 0 and leaves the bytes in memory, so they are overwritten
  // first, while the size is still known.
  if (!context.password.empty()) OPENSSL_cleanse(context.password.data(), context.password.size());
  context.password.clear();
}

}  // namespace

uint32_t ForbiddingBit(int32_t version) {
  switch (version) {
    case kTls10: return kNoTls10;
    case kTls11: return kNoTls11;
    case kTls12: return kNoTls12;
    case kTls13: return kNoTls13;
    default: return 0;
  }
}

// Only versions with a row are found: kTls12 has none and fails with kErrorVersion. TLS 1.2 is
// reached through kAnyVersion or EnableTls12.
const TlsMethod* FindMethod(int32_t version) {
  for (const TlsMethod& method : kMethods) {
    if (method.iVersion == version) return &method;
  }
  Fail(kErrorVersion);
  return nullptr;
}

TlsContext* NewContext(const TlsMethod& method) {
  ClearErrors();
  auto context = std::make_unique<TlsContext>();
  context->native.reset(SSL_CTX_new(TLS_method()));
  SSL_CTX* native = context->native.get();
  // Checked once here, so that JudgeSecurity can call pfJudge without a test.
  if (native == nullptr || TheCatalogue().pfJudge == nullptr) {
    FailWithReason();
    return nullptr;
  }
  context->stMethod = method;
  // Must be read before ApplyVersions, which may set the native level to 0 and later restores it
  // from this field.
  context->iSecurityLevel = SSL_CTX_get_security_level(native);
  ApplyVersions(*context);
  SSL_CTX_set_security_callback(native, JudgeSecurity);
  SSL_CTX_set_cert_verify_callback(native, VerifyChainAndHost, nullptr);
  // A write may take only part of the data, and may be repeated from another address as long as
  // the bytes are the same.
  SSL_CTX_set_mode(native, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION);
  // Without a scope, a server that verifies its clients fails every attempt to resume.
  SSL_CTX_set_session_id_context(native, kSessionScope, sizeof kSessionScope);
  return context.release();
}

// Accepts null. Objects made from the context hold their own reference to the native one, so they
// outlive this call.
void FreeContext(TlsContext* context) {
  const std::unique_ptr<TlsContext> owned(context);
  if (owned) WipePassword(*owned);
}

int32_t MethodVersion(const TlsContext& context) { return context.stMethod.iVersion; }

// Replaces the earlier options rather than adding to them. For the kAnyVersion method, 0 allows
// TLS 1.0 to 1.2 and so drops the security level to 0. Objects that already exist keep the set
// they copied.
void SetVersionOptions(TlsContext& context, uint32_t options) {
  context.stMethod.ulOptions = options;
  ApplyVersions(context);
}

// Widens only the offer: a kNoTls12 bit in the options still forbids the version. The same holds
// for EnableTls13 and its bit.
void EnableTls12(TlsContext& context) {
  context.stMethod.ulOffered |= kNoTls12;
  ApplyVersions(context);
}

void EnableTls13(TlsContext& context) {
  context.stMethod.ulOffered |= kTls13IfAny;
  ApplyVersions(context);
}

bool SetVerify(TlsContext& context, int32_t mode, VerifyCallback callback) {
  static_assert(kVerifyNone == SSL_VERIFY_NONE && kVerifyPeer == SSL_VERIFY_PEER &&
                kVerifyPeerRequired == (SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT));
  if (mode != kVerifyNone && mode != kVerifyPeer && mode != kVerifyPeerRequired) return Fail(kErrorBadArgument);
  context.pfVerify = callback;
  // Without a callback OpenSSL's own verdict stands.
  SSL_CTX_set_verify(context.native.get(), mode, callback != nullptr ? ForwardVerdict : nullptr);
  return true;
}

bool SetVerifyDepth(TlsContext& context, int32_t depth) {
  if (depth < 0) return Fail(kErrorBadArgument);
  SSL_CTX_set_verify_depth(context.native.get(), depth);
  return true;
}

int32_t VerifyDepth(const TlsContext& context) { return SSL_CTX_get_verify_depth(context.native.get()); }

bool AddExpectedName(TlsContext& context, std::string_view name) {
  // The final dot only marks a name as absolute, and certificates leave it out. A lone dot becomes
  // empty and is refused below.
  if (name.ends_with('.')) name.remove_suffix(1);
  // To OpenSSL an empty name means no check, and a leading dot any subdomain. An address is no name.
  if (name.empty() || name.starts_with('.') || IsAddressText(name)) return Fail(kErrorBadArgument);
  context.stExpected.names.emplace_back(name);
  return true;
}

bool AddExpectedAddress(TlsContext& context, std::span<const uint8_t> address) {
  constexpr size_t kIpv4Size = 4;
  constexpr size_t kIpv6Size = 16;
  if (address.size() != kIpv4Size && address.size() != kIpv6Size) return Fail(kErrorBadArgument);
  // Compared with the certificate byte for byte, so the address must be in network order.
  context.stExpected.addresses.emplace_back(address.begin(), address.end());
  return true;
}

bool SetServerName(TlsContext& context, std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.empty() || name.size() > TLSEXT_MAXLEN_host_name || IsAddressText(name)) return Fail(kErrorBadArgument);
  context.strServerName = name;
  return true;
}

uint32_t KnownCipherCount() { return static_cast<uint32_t>(TheCatalogue().ciphers.size()); }

// Unknown ids are skipped, and the call fails only when none is known. The order of the ids
// becomes the order of preference. TLS 1.3 suites are not affected.
bool SetCiphers(TlsContext& context, std::span<const uint32_t> ids) {
  ClearErrors();
  const auto& known = TheCatalogue().ciphers;
  std::string names;
  for (const uint32_t id : ids) {
    const auto cipher = std::ranges::find(known, id, &Cipher::ulId);
    if (cipher != known.end()) names += cipher->name + ':';
  }
  if (names.empty()) return Fail(kErrorBadArgument);
  return SSL_CTX_set_cipher_list(context.native.get(), names.c_str()) == 1 || FailWithReason();
}

// Looks at the list as configured; whether a connection may use such a suite is up to
// JudgeSecurity.
bool OffersAnonymousSuite(const TlsContext& context) {
  const auto* suites = SSL_CTX_get_ciphers(context.native.get());
  for (int i = 0; i < sk_SSL_CIPHER_num(suites); ++i) {
    if (SSL_CIPHER_get_auth_nid(sk_SSL_CIPHER_value(suites, i)) == NID_auth_null) return true;
  }
  return false;
}

bool UseBuiltInDhGroups(TlsContext& context) {
  return SSL_CTX_set_dh_auto(context.native.get(), 1) == 1 || FailWithReason();
}

bool SetPassword(TlsContext& context, std::string_view password) {
  // OpenSSL hands GivePassword a buffer of PEM_BUFSIZE bytes, so a password accepted here fits
  // there.
  if (password.size() >= PEM_BUFSIZE) return Fail(kErrorBadArgument);
  // The assignment may move to a larger buffer and free the old one, so the old password is wiped
  // first.
  WipePassword(context);
  context.password.assign(password.begin(), password.end());
  return true;
}

}  // namespace tls
