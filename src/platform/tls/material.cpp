// Loading certificates and keys into a context.
#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <climits>

#include "platform/tls/handles.h"

namespace tls {
namespace {

using Input = Owned<BIO, BIO_free>;
using Certificate = Owned<X509, X509_free>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;

// Always given to OpenSSL, which would otherwise ask on the terminal.
int GivePassword(char* buffer, int size, int /*writing*/, void* context) {
  const std::vector<char>& password = static_cast<TlsContext*>(context)->password;
  // A negative result makes OpenSSL give up on an encrypted item, whereas 0 could pass for an
  // empty password. The copy needs no terminator, because the returned length counts.
  if (password.empty() || password.size() > static_cast<size_t>(size)) return -1;
  std::ranges::copy(password, buffer);
  return static_cast<int>(password.size());
}

Input OpenMaterial(const Material& material) {
  ClearErrors();
  // BIO_new_mem_buf takes an int and treats a negative length as a request to measure a string,
  // hence the upper bound.
  if ((material.iEncoding != kPem && material.iEncoding != kDer) || material.bytes.size() > INT_MAX) {
    Fail(kErrorBadArgument);
    return nullptr;
  }
  // A path takes precedence over bytes. The memory BIO reads the caller's bytes in place, so it
  // must not outlive them.
  Input input(material.pcPath != nullptr
                  ? BIO_new_file(material.pcPath, "rbe")
                  : BIO_new_mem_buf(material.bytes.data(), static_cast<int>(material.bytes.size())));
  if (!input) FailWithReason();
  return input;
}

// Empty when the material cannot be read, holds no certificate or holds a damaged one.
std::vector<Certificate> ReadCertificates(TlsContext& context, const Material& material) {
  std::vector<Certificate> certificates;
  const Input input = OpenMaterial(material);
  if (!input) return certificates;

  if (material.iEncoding == kDer) {
    if (X509* only = d2i_X509_bio(input.get(), nullptr)) certificates.emplace_back(only);
  } else {
    while (X509* next = PEM_read_bio_X509_AUX(input.get(), nullptr, GivePassword, &context)) {
      certificates.emplace_back(next);
    }
    // The loop stops at the end of the input as well as at damage. Only the end gives "no start
    // line"; after any other reason the certificates already read are dropped, so two good blocks
    // followed by a garbled third yield none.
    if (ERR_GET_REASON(ERR_peek_last_error()) != PEM_R_NO_START_LINE) certificates.clear();
  }
  if (certificates.empty()) FailWithReason();
  // Even a good PEM load ends with an error in the queue, which must not be left for a later call
  // to find.
  ERR_clear_error();
  return certificates;
}

Key ReadKey(TlsContext& context, BIO* input, int32_t encoding) {
  if (encoding == kPem) return Key(PEM_read_bio_PrivateKey(input, nullptr, GivePassword, &context));
  // DER has no label that tells an encrypted key from a plain one, so the encrypted form is tried
  // first.
  if (Key encrypted{d2i_PKCS8PrivateKey_bio(input, nullptr, GivePassword, &context)}) return encrypted;
  ERR_clear_error();
  // The first attempt has consumed input, so the second must start again from the beginning. With
  // the queue cleared, a failure reports the reason of the second attempt.
  BIO_reset(input);
  return Key(d2i_PrivateKey_bio(input, nullptr));
}

}  // namespace

bool LoadRoots(TlsContext& context, const Material& material) {
  const std::vector<Certificate> roots = ReadCertificates(context, material);
  for (const Certificate& root : roots) {
    // The store takes its own reference. Roots added before a failure stay in it.
    if (X509_STORE_add_cert(SSL_CTX_get_cert_store(context.native.get()), root.get()) != 1) return FailWithReason();
  }
  return !roots.empty();
}

bool LoadCertificateChain(TlsContext& context, const Material& material) {
  const std::vector<Certificate> chain = ReadCertificates(context, material);
  if (chain.empty()) return false;
  SSL_CTX* native = context.native.get();
  if (SSL_CTX_use_certificate(native, chain.front().get()) != 1) return FailWithReason();
  // The chain belongs to the certificate chosen last, so the leaf, which comes first in the
  // material, is set before its issuers are replaced.
  SSL_CTX_clear_chain_certs(native);
  for (const Certificate& issuer : std::span(chain).subspan(1)) {
    // The add1 form takes a reference of its own, as the vector still frees its certificates.
    if (SSL_CTX_add1_chain_cert(native, issuer.get()) != 1) return FailWithReason();
  }
  return true;
}

bool LoadPrivateKey(TlsContext& context, const Material& material) {
  const Input input = OpenMaterial(material);
  if (!input) return false;
  const Key key = ReadKey(context, input.get(), material.iEncoding);
  return (key && SSL_CTX_use_PrivateKey(context.native.get(), key.get()) == 1) || FailWithReason();
}

bool KeyMatchesCertificate(const TlsContext& context) {
  ClearErrors();
  return SSL_CTX_check_private_key(context.native.get()) == 1 || FailWithReason();
}

}  // namespace tls
