// A body with every kind of line and most of what the stack's codecs read, in the form that the encoder writes.
#pragma once

#include <string_view>

// Holds one complete session description as a constant, with the session's own lines first and
// then four media sections: audio, video, BFCP and MSRP. The string is raw, so a line break or
// blank added inside it becomes part of the body. Lines end in a bare line feed, the last one
// included, and no empty line comes before v=0.
inline constexpr std::string_view kRichBody = R"(v=0
o=ada 3970381204 3970381205 IN IP4 127.0.0.1
s=Review
i=Weekly review
u=http://localhost/review
e=ada@localhost
p=+1 555 0100
c=IN IP4 224.2.1.1/127/3
b=CT:1920
t=3034423619 3042462419
r=7d 1h 0s 25h
z=3600 -1h 7200 0s
k=prompt
a=group:FID 1 2
a=tool:ucsip
m=audio 41000/2 RTP/SAVP 0 8 97 98 101
i=Speech
c=IN IP6 ::1
b=TIAS:64000
k=clear:word
a=rtpmap:0 PCMU/8000
a=rtpmap:8 PCMA/8000
a=rtpmap:97 AMR/8000/1
a=fmtp:97 octet-align=1;mode-set=0,2,5,7
a=rtpmap:98 mpeg4-generic/48000
a=fmtp:98 mode=AAC-hbr;config=1190
a=rtpmap:101 telephone-event/8000
a=fmtp:101 0-15
a=ptime:20
a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:MDEyMzQ1Njc4OWFiY2RlZmdoaWprbG1ub3BxcnN0|2^31|1:4 KDR=1
a=silenceSupp:off - - - -
a=vsel:G729 10 10 PCMU 40 5
m=video 41002 RTP/AVPF 96 34
a=rtpmap:96 H264/90000
a=fmtp:96 profile-level-id=42e01f;packetization-mode=1
a=fmtp:34 CIF=1 XMAX=176 YMAX=144 MPI=2/MaxBR=3000/D=1,2 F
a=rtcp-fb:96 nack pli
a=rtcp-fb:* ccm tmmbr smaxpr=120
a=content:slides,main
a=sendrecv
m=application 9 TCP/BFCP *
a=setup:actpass
a=floorctrl:c-only s-only
a=floorid:1 mstrm:10 11
a=fingerprint:sha-256 4A:AD
m=message 9 msrp/tcp *
a=accept-types:message/cpim *
)";
