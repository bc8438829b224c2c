#include "app/headers/digest.h"

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "app/core/global.h"
#include "app/headers/builder.h"
#include "base/identifiers.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "message/encoder/encoder.h"
#include "message/model/keywords.h"
#include "platform/os/bounded.h"
#include "platform/util/format.h"
#include "platform/util/text.h"
#include "transport/dispatcher/traversal.h"
#include "ua/core/queries.h"

namespace {

constexpr uint8_t kMostChallenges = 4;
constexpr uint32_t kNoChallenge = 0xFFFFFFFF;
constexpr size_t kLongestChallengeText = 127;
constexpr uint32_t kCnonceLength = 32;

template <size_t Size>
struct Secret {
  ~Secret() { OsWipe(text, sizeof text); }
  // The host may have filled it to the end.
  const char* Terminated() {
    text[Size - 1] = '\0';
    return text;
  }

  char text[Size] = {};
};
using Password = Secret<SIP_D_NAME_SIZE>;
using Hash = Secret<SIP_D_MD5_HEX_SIZE>;

void FetchPassword(uint32_t line, Password& password) {
  uint32_t size = sizeof password.text;
  HostService(&SipCallFnS::pfnGetPassword, line, password.text, &size);
}

// unq() of RFC 7616 section 3.4.2: a quoted-string without its quotes and escapes. Other text stays as it is.
std::string Unquoted(const std::string& text) {
  if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"')) return text;
  std::string plain;
  for (size_t index = 1; index + 1 < text.size(); ++index) {
    if (text[index] == '\\' && index + 2 < text.size()) ++index;
    plain += text[index];
  }
  return plain;
}

std::string UserName(const SipManager& manager) {
  const std::string_view name = TextOf(manager.stAccount.aszAuthName);
  return std::string(name.empty() ? TextOf(manager.stAccount.aszNumber) : name);
}

void SipContractValidUserName(SipManager& manager) {
  std::string name = UserName(manager);
  if (ContainsText(name, "@")) return;
  name.append("@").append(TextOf(manager.stAccount.astServer[manager.ucSvrIndex].szDomain));
  if (name.size() < sizeof manager.stAccount.aszAuthName) {
    CopyText(manager.stAccount.aszAuthName, name);
  } else {
    APP_LOG_ERROR("pszUserName len is short");
  }
}

// "auth" whenever it is offered. A challenge that asks for "auth-int" alone cannot be answered, since we do not hash
// the body: it is skipped before this is asked.
SipAuthQop ChooseQop(const SipChallenge& challenge) {
  const auto offered = SipItems(challenge.pQopOptions);
  if (offered.empty()) return SipAuthQop::None;
  if (std::any_of(offered.begin(), offered.end(), [](const SipQop* qop) { return qop->iQopType == SipQopType::Auth; }))
    return SipAuthQop::Auth;
  return offered.front()->iQopType == SipQopType::AuthInt ? SipAuthQop::AuthInt : SipAuthQop::Other;
}

// The host's slots make MD5 digests alone. A challenge of another scheme or algorithm is for a client that can answer
// it, and is passed over (RFC 7616 section 3.3, RFC 8760 section 2.4).
bool IsAnswerable(const SipChallenge& challenge) {
  const SipAlgorithmType algorithm =
      challenge.pAlgorithm != nullptr ? challenge.pAlgorithm->iAlgorithm : SipAlgorithmType::None;
  return challenge.iAuthScheme == SipAuthSchemeType::Digest && algorithm != SipAlgorithmType::Other &&
         ChooseQop(challenge) != SipAuthQop::AuthInt;
}

std::span<SipChallenge* const> ChallengesOf(const SipMsg& response) {
  if (response.iStatusCode == kSipStatusProxyAuthenticationRequired)
    return SipItems(SipDsmGetHdrFromMsg<SipHdrId::ProxyAuthenticate>(response));
  return SipItems(SipDsmGetHdrFromMsg<SipHdrId::WwwAuthenticate>(response));
}

// The topmost challenge that can be answered; null when there is none.
const SipChallenge* AnswerableChallenge(const SipMsg& response) {
  const auto challenges = ChallengesOf(response);
  const auto found = std::find_if(challenges.begin(), challenges.end(),
                                  [](const SipChallenge* challenge) { return IsAnswerable(*challenge); });
  return found != challenges.end() ? *found : nullptr;
}

const SipChallenge* FindChallenge(const SipMsg& response, SipAuthInfo& auth) {
  const int32_t status = response.iStatusCode;
  if (status != kSipStatusUnauthorized && status != kSipStatusProxyAuthenticationRequired) {
    APP_LOG_ERROR("%d : Error status code", status);
    return nullptr;
  }
  auth.bFromProxy = status == kSipStatusProxyAuthenticationRequired;
  const SipChallenge* challenge = AnswerableChallenge(response);
  if (challenge == nullptr) {
    APP_LOG_ERROR("%s",
                  auth.bFromProxy ? "Get hdr 'Proxy-Authenticate' failed." : "Get hdr 'WWW-Authenticate' failed.");
  }
  return challenge;
}

// One count for each nonce, shared by every manager that answers it, since a server may refuse a count that it has
// seen before (RFC 7616 section 3.4). A nonce that no manager holds any more is forgotten. Only the host's thread
// comes here.
std::shared_ptr<uint32_t> NonceCounter(const std::string& realm, const std::string& nonce) {
  static std::map<std::pair<std::string, std::string>, std::weak_ptr<uint32_t>> counters;
  std::erase_if(counters, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<uint32_t>& known = counters[{realm, nonce}];
  std::shared_ptr<uint32_t> counter = known.lock();
  if (counter == nullptr) known = counter = std::make_shared<uint32_t>(0);
  return counter;
}

uint32_t StoreChallengeTexts(const SipChallenge& challenge, SipAuthInfo& auth) {
  if (challenge.strRealm.iLength > kLongestChallengeText) {
    APP_LOG_ERROR("pstAuthenticateList->strRealm.iLength too large: %u", challenge.strRealm.iLength);
    return kFailed;
  }
  auth.strRealm = challenge.strRealm.View();
  if (challenge.strNonce.iLength > kLongestChallengeText) {
    APP_LOG_ERROR("pstAuthenticateList->strNonce.iLength too large: %u", challenge.strNonce.iLength);
    return kFailed;
  }
  auth.strNonce = challenge.strNonce.View();
  auth.pulNonceCount = NonceCounter(auth.strRealm, auth.strNonce);
  if (SipSmView(challenge.pstrOpaque).size() > kLongestChallengeText) {
    APP_LOG_ERROR("SipGetAuthentication 'opaque' too long %u!", challenge.pstrOpaque->iLength);
    return kFailed;
  }
  auth.strOpaque = SipSmView(challenge.pstrOpaque);
  return kOk;
}

// Empty for a quality of protection that takes no part in the digest.
const char* QopText(SipAuthQop qop) {
  if (qop == SipAuthQop::Auth) return "auth";
  return qop == SipAuthQop::AuthInt ? "auth-int" : "";
}

uint32_t NextNonceCount(SipAuthInfo& auth) {
  if (auth.pulNonceCount == nullptr) auth.pulNonceCount = NonceCounter(auth.strRealm, auth.strNonce);
  return ++*auth.pulNonceCount;
}

bool IsPasswordHashed(uint32_t line) {
  uint32_t isHashed = 0;
  HostService(&SipCallFnS::pfnIsPasswordHashed, line, &isHashed);
  return isHashed != 0;
}

// The session variant is MD5(HA1:nonce:cnonce), which has the very shape of the host's H(A1). Returns false when a
// slot of the host failed.
bool ComputeHa1(uint32_t line, const std::string& user, const SipAuthInfo& auth, Hash& ha1) {
  Password password;
  FetchPassword(line, password);
  const std::string nonce = Unquoted(auth.strNonce);
  const char* cnonce = *QopText(auth.enQop) != '\0' ? auth.strCnonce.c_str() : "";
  if (IsPasswordHashed(line)) {
    CopyText(ha1.text, password.Terminated());
  } else if (HostService(&SipCallFnS::pfnMd5Ha1, "md5", user.c_str(), Unquoted(auth.strRealm).c_str(),
                         password.Terminated(), nonce.c_str(), cnonce, ha1.text) != kOk) {
    return false;
  }
  if (!auth.bSessionAlgorithm) return true;
  Hash plain = ha1;
  return HostService(&SipCallFnS::pfnMd5Ha1, "md5", plain.Terminated(), nonce.c_str(), cnonce, nonce.c_str(), cnonce,
                     ha1.text) == kOk;
}

// Empty when the host gave none.
std::string SipMD5CalcResponse(uint32_t line, const std::string& user, const SipAuthInfo& auth,
                               const std::string& nonceCount, SipMethodType method, const std::string& uri) {
  Hash ha1;
  if (!ComputeHa1(line, user, auth, ha1)) return {};
  const char* qop = QopText(auth.enQop);
  const bool counted = *qop != '\0';
  Hash entity;
  Hash response;
  if (HostService(&SipCallFnS::pfnMd5Response, ha1.Terminated(), Unquoted(auth.strNonce).c_str(),
                  counted ? nonceCount.c_str() : "", counted ? auth.strCnonce.c_str() : "", qop,
                  std::string(SipKeywordText(method)).c_str(), uri.c_str(), entity.text, response.text) != kOk) {
    return {};
  }
  return response.Terminated();
}

struct DigestValues {
  const std::string& strUser;
  const std::string& strUri;
  const std::string& strNonceCount;
  std::string_view strResponse;
};

void WriteDigest(SipValueBuilder& builder, const SipAuthInfo& auth, const DigestValues& values,
                 SipDigestCredentials& digest) {
  const std::string& nonceCount = values.strNonceCount;
  builder.Text(digest.strUserName, SipQuote(values.strUser));
  builder.Text(digest.strRealm, auth.strRealm);
  builder.Text(digest.strNonce, auth.strNonce);
  builder.Text(digest.strUri, SipQuote(values.strUri));
  builder.Text(digest.strResponse, SipQuote(values.strResponse));
  builder.New(digest.pAlgorithm).iAlgorithm =
      auth.bSessionAlgorithm ? SipAlgorithmType::Md5Sess : SipAlgorithmType::Md5;
  builder.Text(digest.pstrOpaque, auth.strOpaque);
  if (auth.enQop == SipAuthQop::None) return;
  builder.Text(digest.pstrQop, QopText(auth.enQop));
  if (!auth.strCnonce.empty()) builder.Text(digest.pstrCNonce, SipQuote(auth.strCnonce));
  builder.Text(digest.pstrNonceCount, nonceCount);
}

// Firewall traversal sends plain datagrams, whatever the line's transport.
bool LeavesOverTls(const SipManager& manager) {
  return manager.Transport() == SIP_E_TRANSPORT_TLS && !SipTransferIsFirewallMode();
}

// Some registrars want the password itself; the host opts in, and it is only ever sent over TLS.
void WritePassword(SipValueBuilder& builder, uint32_t line, SipCredentials& credentials) {
  Password password;
  FetchPassword(line, password);
  std::string quoted = SipQuote(password.Terminated());
  builder.Param(credentials.pAuthParams, "nonstandard", quoted);
  OsWipe(quoted.data(), quoted.size());
}

// The encoder's own text, so that the digest covers what the request line says.
std::string UriText(const SipAddrSpec& uri) {
  SipRefStringPtr text;
  if (SipEncUri(&gSipSystemMemCp, uri, text.out()) != kOk) return {};
  return std::string(SipSmViewRefString(text.get()));
}

bool IsSet(const SipAddrSpec* uri) {
  return uri != nullptr && uri->iURISchemeType != SipUriScheme::None && uri->pValue != nullptr;
}

// A first route without "lr" is a strict router, which takes the Request-URI's place (RFC 3261 section 12.2.1.1).
const SipAddrSpec* StrictRouter(const SipRouteList* routes) {
  const SipRouteItem* first = SipFirstItem(routes);
  const SipUri* uri = first != nullptr ? first->uri.AsSipUri() : nullptr;
  return uri != nullptr && uri->usLr == 0 ? &first->uri : nullptr;
}

std::string RequestLineUri(const SipAppMsg& message, uint16_t context, SipSpConId dialog) {
  const SipAppIe* own = SipApiFindIe(message, SipIeId::RequestUri);
  return SipAuthRequestUri(own != nullptr ? own->As<SipAddrSpec>() : nullptr, context, dialog);
}

SipHdrId HeaderOf(const SipAuthInfo& auth) {
  return auth.bFromProxy ? SipHdrId::ProxyAuthorization : SipHdrId::Authorization;
}

SipAuthInfo Inherited(const SipAuthInfo& auth) {
  SipAuthInfo copy = auth;
  copy.bInherited = copy.bChallenged;
  return copy;
}

// A manager's own challenge goes with each request it sends after, to the hop that issued it. Of one taken from the
// registration, only a proxy's 407 goes, on requests through the line's server, which consumes Proxy-Authorization. A
// registrar's 401 is for the registrar alone: a proxy passes its Authorization on to whoever the request is for.
bool Goes(const SipAuthInfo& auth, const SipDialogManager& dialog) {
  if (!auth.bChallenged) return false;
  if (!auth.bInherited) return true;
  return auth.bFromProxy && !dialog.bWithoutReg && !dialog.bRedirected;
}

// What stays beside a new challenge, of a proxy's kind or not: the last one when it is of the other kind, else the
// one that the last kept.
std::shared_ptr<const SipAuthInfo> KeptBeside(const SipAuthInfo& last, bool fromProxy) {
  if (!last.bChallenged || last.bFromProxy == fromProxy) return last.pstOtherKind;
  SipAuthInfo kept = last;
  kept.pstOtherKind = nullptr;
  return std::make_shared<const SipAuthInfo>(std::move(kept));
}

// A challenge to answer, with the count that this request gives its nonce.
struct Answer {
  SipAuthInfo stAuth;
  std::string strNonceCount;
};

// Each request counts, whether or not it reaches the server. The other kind's goes first.
std::vector<Answer> GoingAnswers(SipManager& manager) {
  std::vector<Answer> answers;
  const auto take = [&](SipAuthInfo& auth) {
    if (!Goes(auth, manager.stDialogManager)) return;
    std::string count = FormatText("%08x", NextNonceCount(auth));
    answers.push_back({auth, std::move(count)});
  };
  if (const SipAuthInfo* other = manager.stAuthInfo.pstOtherKind.get()) {
    SipAuthInfo kept = *other;
    take(kept);
  }
  take(manager.stAuthInfo);
  return answers;
}

// What every header of credentials on one request shares.
struct CommonValues {
  std::string strUser;
  std::string strUri;
  uint32_t ulLine = 0;
  SipMethodType enMethod = SipMethodType::None;
  bool bWithPassword = false;
};

// A value in the buffer memory; null on failure, also when the host's slots gave no digest.
SipCredentialsList* BuildCredentials(SipMemCp* memory, const CommonValues& common, const Answer& answer) {
  const std::string response = SipMD5CalcResponse(common.ulLine, common.strUser, answer.stAuth, answer.strNonceCount,
                                                  common.enMethod, common.strUri);
  if (response.empty()) {
    APP_LOG_ERROR("the host gave no digest");
    return nullptr;
  }
  SipValueBuilder builder(memory);
  SipCredentialsList& list = builder.New<SipCredentialsList>();
  SipCredentials& credentials = builder.Item(list);
  credentials.iAuthScheme = SipAuthSchemeType::Digest;
  credentials.iIntegrityProtected = SipIntegrityProtected::Absent;
  WriteDigest(builder, answer.stAuth, {common.strUser, common.strUri, answer.strNonceCount, response},
              credentials.stDigest);
  if (common.bWithPassword) WritePassword(builder, common.ulLine, credentials);
  if (!builder.Failed()) return &list;
  APP_LOG_ERROR("pstAppMsg->pstMemcp->fnAlloc fail!");
  return nullptr;
}

}  // namespace

std::string SipAuthRequestUri(const SipAddrSpec* own, uint16_t context, SipSpConId dialog) {
  if (IsSet(own)) return UriText(*own);
  SipUaDlgInfo info{};
  if (SipUaQueryDlgByConId(context, dialog, SipSuConId::None, info) != kOk) return {};
  if (const SipAddrSpec* router = StrictRouter(info.pstRouteSet)) return UriText(*router);
  return info.pstRemoteTarget != nullptr ? UriText(info.pstRemoteTarget->uri) : std::string();
}

void SipMngInheritAuthInfo(SipManager& manager, const SipManager& registration) {
  manager.stAuthInfo = Inherited(registration.stAuthInfo);
  if (const SipAuthInfo* other = registration.stAuthInfo.pstOtherKind.get()) {
    manager.stAuthInfo.pstOtherKind = std::make_shared<const SipAuthInfo>(Inherited(*other));
  }
}

bool SipAuthGoesWith(const SipManager& manager) {
  const SipAuthInfo* other = manager.stAuthInfo.pstOtherKind.get();
  return Goes(manager.stAuthInfo, manager.stDialogManager) ||
         (other != nullptr && Goes(*other, manager.stDialogManager));
}

uint32_t SipGetStatusCode(const SipMsg& response, SipManager& manager) {
  const int32_t status = response.iStatusCode;
  const bool isChallenge = SipIsChallenge(status);
  if (isChallenge && AnswerableChallenge(response) == nullptr) {
    APP_LOG_WARNING("no challenge of the %d can be answered", status);
    manager.ucChallengeCount = 0;
    return kSipStatusForbidden;
  }
  if (isChallenge && manager.ucChallengeCount < kMostChallenges) {
    ++manager.ucChallengeCount;
    return status;
  }
  manager.ucChallengeCount = 0;
  if (!isChallenge) return status;
  APP_LOG_WARNING("auth more than 3 times!");
  return kSipStatusForbidden;
}

bool SipCanAnswerChallenge(uint32_t line) {
  if (HostSlot(&SipCallFnS::pfnGetPassword) == nullptr || HostSlot(&SipCallFnS::pfnMd5Response) == nullptr) {
    return false;
  }
  return HostSlot(&SipCallFnS::pfnMd5Ha1) != nullptr || IsPasswordHashed(line);
}

void SipMngClearAuthInfo(SipManager& manager) { manager.stAuthInfo = {}; }

void SipAuthRetarget(SipManager& manager, bool throughSameProxy) {
  SipAuthInfo& auth = manager.stAuthInfo;
  const SipAuthInfo* proxys = auth.bFromProxy ? &auth : auth.pstOtherKind.get();
  SipAuthInfo kept = throughSameProxy && proxys != nullptr && proxys->bChallenged ? *proxys : SipAuthInfo{};
  kept.pstOtherKind = nullptr;
  auth = std::move(kept);
}

// The count lives on until the challenge has been read, since it may repeat the nonce.
void SipMngCreateAuthInfo(SipManager& manager) {
  manager.stAuthInfo = {.bChallenged = true, .pulNonceCount = std::move(manager.stAuthInfo.pulNonceCount)};
}

uint32_t SipGetAuthInfo(const SipMsg& response, SipManager& manager) {
  if (SipMngConfig().ulNetworkingEnvironment == SIP_E_NETWORK_IMS) SipContractValidUserName(manager);
  SipAuthInfo& auth = manager.stAuthInfo;
  const SipChallenge* challenge = FindChallenge(response, auth);
  if (challenge == nullptr) return kNoChallenge;

  auth.bChallenged = true;
  SIP_TRY(StoreChallengeTexts(*challenge, auth));
  auth.enQop = ChooseQop(*challenge);
  auth.bSessionAlgorithm =
      challenge->pAlgorithm != nullptr && challenge->pAlgorithm->iAlgorithm == SipAlgorithmType::Md5Sess;
  if (auth.enQop != SipAuthQop::None) {
    auth.strCnonce.resize(kCnonceLength);
    SipUtilGenRandomStr(auth.strCnonce);
  }
  return kOk;
}

uint32_t SipTakeChallenge(const SipMsg& response, SipManager& manager) {
  std::shared_ptr<const SipAuthInfo> other =
      KeptBeside(manager.stAuthInfo, response.iStatusCode == kSipStatusProxyAuthenticationRequired);
  SipMngCreateAuthInfo(manager);
  const uint32_t result = SipGetAuthInfo(response, manager);
  manager.stAuthInfo.pstOtherKind = std::move(other);
  return result;
}

bool SipCreateAuthorHeaders(SipMemCp* memory, SipMethodType method, std::string_view requestUri, SipManager& manager,
                            std::vector<SipAuthorHeader>& headers) {
  if (requestUri.empty()) {
    APP_LOG_ERROR("no Request-URI to authorise");
    return false;
  }
  // Copies, since the host may end the manager from inside its slots.
  const std::vector<Answer> answers = GoingAnswers(manager);
  const CommonValues common = {.strUser = UserName(manager),
                               .strUri = std::string(requestUri),
                               .ulLine = manager.Line(),
                               .enMethod = method,
                               .bWithPassword = method == SipMethodType::Register &&
                                                manager.stSrvMnr.bPasswordOverTls != 0 && LeavesOverTls(manager)};
  for (const Answer& answer : answers) {
    SipCredentialsList* credentials = BuildCredentials(memory, common, answer);
    if (credentials == nullptr) return false;
    headers.push_back({HeaderOf(answer.stAuth), credentials});
  }
  return true;
}

uint32_t SipAddAuthInfo(SipAppMsg& message, SipMethodType method, SipManager& manager) {
  return SipAddAuthInfo(message, method, manager, manager.ulSpConId);
}

uint32_t SipAddAuthInfo(SipAppMsg& message, SipMethodType method, SipManager& manager, SipSpConId dialog) {
  if (!SipAuthGoesWith(manager)) return kOk;
  const std::string uri = RequestLineUri(message, manager.usUaCxtId, dialog);
  std::vector<SipAuthorHeader> headers;
  // Also when the host's slots gave no digest, which no allocation is to blame for.
  if (!SipCreateAuthorHeaders(message.pstMemcp, method, uri, manager, headers)) return SIP_E_ERR_ADD_HEADER;
  for (const SipAuthorHeader& header : headers) {
    SIP_TRY(SipAddBuiltElement(message, SipValueBuilder(message.pstMemcp),
                               {.enIeId = SipApiIeOfHdr(header.enHeader), .pValue = header.pstCredentials}));
  }
  return kOk;
}
