// The library with line 0 set up for the scripted peer as its server, and a host that can answer challenges.
#pragma once

#include <ucsip/registration.h>

#include <string>

#include "support/library.h"

inline constexpr char kLineNumber[] = "1000";
inline constexpr char kLinePassword[] = "open-sesame";

// For a LibraryRig without the fixture. The first comes before Start, the second after it.
void SetUpLine(LibraryRig& rig);
bool RegisterLine(LibraryRig& rig, const HeaderLines& headersOf200 = {});

void SetServer(SipServerEntry& entry, const ScriptedPeer& server);

// The header of a 401 ("WWW-Authenticate") or a 407 ("Proxy-Authenticate"), asking for qop "auth".
std::string Challenge(const std::string& header = "WWW-Authenticate", const std::string& nonce = "5f1c0a7e");
// Whether the request's credentials are right for its method and kLinePassword: the one header value given, else all
// that it carries, of which there is one at least.
bool HasRightDigest(const PeerMessage& request, const std::string& credentials);
bool HasRightDigest(const PeerMessage& request);
// A field of the credentials, without its quotes; empty when they lack it.
std::string DigestField(const std::string& credentials, const std::string& name);

class RegisteredLineTest : public LibraryTest {
 protected:
  RegisteredLineTest() { SetUpLine(*this); }

  // Starts the library, unless the test has, and registers line 0 without a challenge. The peer forgets the exchange.
  void Register(const HeaderLines& headersOf200 = {});

  SipAccount& account = config->astAccount[0];
};
