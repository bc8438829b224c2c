#include "support/registered_line.h"

#include <openssl/evp.h>

#include "platform/util/format.h"
#include "platform/util/text.h"

namespace {

// Of the texts that are not empty, joined by colons.
std::string Md5(std::initializer_list<std::string_view> texts) {
  // Skipping empty texts lets one call serve both forms of the response: without qop, the count,
  // cnonce and qop are empty and ha1:nonce:ha2 remains.
  std::string joined;
  for (const std::string_view text : texts) {
    if (!text.empty()) joined.append(joined.empty() ? "" : ":").append(text);
  }
  unsigned char digest[16];
  EVP_Digest(joined.data(), joined.size(), digest, nullptr, EVP_md5(), nullptr);
  std::string hex;
  for (const unsigned char byte : digest) hex += FormatText("%02x", byte);
  return hex;
}

void FillDigestSlots(TestHost& host) {
  host.On<&SipCallFnS::pfnGetPassword>([](uint32_t, char* password, uint32_t* size) {
    // `size` is read as the room in `password` and bounds the copy.
    CopyText({password, *size}, kLinePassword);
  });
  // Zero fits the callback above, which hands out the plain password.
  host.On<&SipCallFnS::pfnIsPasswordHashed>([](uint32_t, uint32_t* hashed) { *hashed = 0; });
  host.On<&SipCallFnS::pfnMd5Ha1>(
      [](const char*, const char* user, const char* realm, const char* password, const char*, const char*, char* ha1) {
        CopyText({ha1, SIP_D_MD5_HEX_SIZE}, Md5({user, realm, password}));
      });
  host.On<&SipCallFnS::pfnMd5Response>([](const char* ha1, const char* nonce, const char* count, const char* cnonce,
                                          const char* qop, const char* method, const char* uri, char*, char* response) {
    CopyText({response, SIP_D_MD5_HEX_SIZE}, Md5({ha1, nonce, count, cnonce, qop, Md5({method, uri})}));
  });
}

}  // namespace

void SetServer(SipServerEntry& entry, const ScriptedPeer& server) {
  CopyText(entry.szDomain, server.Address());
  entry.usPort = server.Port();
}

void SetUpLine(LibraryRig& rig) {
  SipAccount& account = rig.config->astAccount[0];
  SetServer(account.astServer[0], rig.peer);
  CopyText(account.aszNumber, kLineNumber);
  account.ulRegExpires = 36000;  // No refresh disturbs a test of something else.
  account.ulRegRetryTime = 30;
  account.ulSubExpires = 3600;
  FillDigestSlots(rig.host);
}

bool RegisterLine(LibraryRig& rig, const HeaderLines& headersOf200) {
  if (SIP_Register(0) != SIP_E_OK) return false;
  const PeerMessage request = rig.peer.Receive("REGISTER");
  if (!request) return false;
  rig.peer.Respond(request, "200 OK", headersOf200);
  // The host has to be pumped for the state to change, so the answer must be sent before this
  // wait.
  const bool registered = rig.host.PumpUntil([] {
    uint32_t state = SIP_E_REG_STATE_NONE;
    return SIP_GetLineRegState(0, &state, nullptr) == SIP_E_OK && state == SIP_E_REG_STATE_REGISTERED;
  });
  rig.peer.Forget();
  return registered;
}

// The space or comma in front makes the whole name match, so "nonce" is not found inside "cnonce".
// Adding 2 skips that separator and the equals sign: in " nc=00000001, qop=auth" the value starts
// 4 characters after the match. It ends at the next comma, so a value must not contain one.
std::string DigestField(const std::string& credentials, const std::string& name) {
  size_t start = credentials.find(" " + name + "=");
  if (start == std::string::npos) start = credentials.find("," + name + "=");
  if (start == std::string::npos) return {};
  start += name.size() + 2;
  return std::string(TrimText(credentials.substr(start, credentials.find(',', start) - start), "\" "));
}

std::string Challenge(const std::string& header, const std::string& nonce) {
  return header + R"(: Digest realm="example.test", nonce=")" + nonce + R"(", qop="auth")";
}

bool HasRightDigest(const PeerMessage& request) {
  // Stays false when the request carries no credentials, which therefore counts as wrong.
  bool any = false;
  for (const char* name : {"Authorization", "Proxy-Authorization"}) {
    for (const std::string& credentials : request.Headers(name)) {
      if (!HasRightDigest(request, credentials)) return false;
      any = true;
    }
  }
  return any;
}

bool HasRightDigest(const PeerMessage& request, const std::string& credentials) {
  const auto field = [&credentials](const char* name) { return DigestField(credentials, name); };
  return field("response") == Md5({Md5({field("username"), field("realm"), kLinePassword}), field("nonce"), field("nc"),
                                   field("cnonce"), field("qop"), Md5({request.Method(), field("uri")})});
}

void RegisteredLineTest::Register(const HeaderLines& headersOf200) {
  Start();
  // A failure here leaves only this function; the calling test goes on unless it checks for it.
  ASSERT_TRUE(RegisterLine(*this, headersOf200));
}
