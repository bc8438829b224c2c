#include "digest.h"

#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "phone.h"

namespace {

// Of the texts joined by colons, in hexadecimal.
uint32_t Md5(std::initializer_list<std::string_view> texts, char hex[SIP_D_MD5_HEX_SIZE]) {
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit(context.get(), EVP_md5()) != 1) return SIP_E_FAILED;
  for (const std::string_view& text : texts) {
    if (&text != texts.begin()) EVP_DigestUpdate(context.get(), ":", 1);
    EVP_DigestUpdate(context.get(), text.data(), text.size());
  }
  unsigned char digest[MD5_DIGEST_LENGTH];
  if (EVP_DigestFinal(context.get(), digest, nullptr) != 1) return SIP_E_FAILED;
  for (const unsigned char byte : digest) hex += std::snprintf(hex, sizeof "ff", "%02x", byte);
  return SIP_E_OK;
}

uint32_t ComputeHa1(const char*, const char* user, const char* realm, const char* password, const char*, const char*,
                    char* ha1) {
  return Md5({user, realm, password}, ha1);
}

uint32_t ComputeResponse(const char* ha1, const char* nonce, const char* count, const char* cnonce, const char* qop,
                         const char* method, const char* uri, char*, char* response) {
  char ha2[SIP_D_MD5_HEX_SIZE];
  if (Md5({method, uri}, ha2) != SIP_E_OK) return SIP_E_FAILED;
  return *qop != '\0' ? Md5({ha1, nonce, count, cnonce, qop, ha2}, response) : Md5({ha1, nonce, ha2}, response);
}

uint32_t GetPassword(uint32_t, char* buffer, uint32_t* size) {
  const char* password = std::getenv(kPasswordVariable);
  Copy({buffer, *size}, password != nullptr ? password : "");
  return SIP_E_OK;
}

uint32_t IsPasswordHashed(uint32_t, uint32_t* hashed) {
  *hashed = 0;
  return SIP_E_OK;
}

}  // namespace

void FillDigestCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnMd5Ha1 = ComputeHa1;
  callbacks.pfnMd5Response = ComputeResponse;
  callbacks.pfnGetPassword = GetPassword;
  callbacks.pfnIsPasswordHashed = IsPasswordHashed;
}
