// What a peer says of itself in User-Agent or Server.
#pragma once

struct SipPeerProduct {
  char aszProducts[64] = {};  // Each name, followed by a blank.
  char aszVersion[64] = {};   // The last one given.
  char aszComment[64] = {};   // The last one given.
};
