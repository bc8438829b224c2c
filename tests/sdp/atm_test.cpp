#include "sdp/extensions/atm.h"

#include "fixture.h"
#include "sdp/lines/attributes.h"

namespace {

using namespace sdp;
using SdpAtm = SdpTest;

// In the order of their ids.
TEST_F(SdpAtm, EveryAttributeIsParsedAndWrittenBack) {
  RefuseUnknownWords();
  uint16_t id = attr::kEecid;
  for (const LineCase& row :
       std::initializer_list<LineCase>{{"eecid:0xb3d5", "eecid:B3D5"},
                                       {"aalType:aal5", "aalType:AAL5"},
                                       "capability:other 2",
                                       "qosclass:-",
                                       {"bcob:010 on", "bcob:8 on"},
                                       "stc:3",
                                       "upcc:0",
                                       "atmQOSparms:f PP 8125 3455 32000 - 11",
                                       "atmTrfcDesc:fb 0+1 100 - - - - - on off",
                                       "abrParms:b 1 2 3 65535",
                                       "abrSetup:1 2 3 4 - 5 6 7 255",
                                       "bearerType:SVC on",
                                       "lij:1 -",
                                       "anycast:47.01 1 2 3",
                                       "cache:on 7200",
                                       "bearerSigIE:5A 1F ABCD",
                                       "aalApp:itu_h323c A03E 1F",
                                       "cbrRate:A",
                                       "sbc:4",
                                       "clkrec:SRTS",
                                       "fec:LOSS_SENSITIVE",
                                       "prtfl:48",
                                       "structure:on 10",
                                       "cpsSDUsize:fb 45",
                                       "aal2CPS:- 8 0 off",
                                       "aal2CPSSDUrate:1 2",
                                       "aal2sscs3661unassured:on 1 2 3",
                                       "aal2sscs3661assured:1 2 3 4 5 6 7",
                                       "aal2sscs3662:AUDIO on off - on off - on off PCMA 1 -",
                                       "aal5sscop:1 2 3 4",
                                       "atmmap:96 X-G727-32",
                                       "silenceSupp:on 100 standard No SID 127",
                                       "ecan:fb on G168",
                                       "gc:f on 3",
                                       "profileDesc:AAL2/IEEE:1A 1 0-7 G726-32 40 5 - PCMU - -",
                                       {"vsel:G729 10 10  PCMU 40 5 ", "vsel:G729 10 10 PCMU 40 5"},
                                       "dsel:on PCMU 40 5",
                                       "fsel:X-FXDMOD-3 - -",
                                       "onewaySel:df b PCMA 40 5",
                                       "codecconfig:01 02",
                                       "isup_usi:8090",
                                       "uiLayer1_Prot:3",
                                       "chain:NEXT"}) {
    CheckAttrs({row});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Attr(0).enKind == SdpValueKind::Text, id == attr::kCodecConfig || id == attr::kIsupUsi) << row.text;
    EXPECT_EQ(Attr(0).stName.usId, id++) << row.text;
  }
}

TEST_F(SdpAtm, FailsWithTheCodeOfTheStep) {
  RefuseUnknownWords();
  CheckAttrs({{"aalType:AAL7", 0x7F00},
              {"clkrec:x", 36},
              {"qosclass:-1", 0x6300},
              {"stc:4", 0x6900},
              {"prtfl:0", 0x1F12},
              {"bcob:1on", 0x6501},
              {"atmQOSparms:f PP 1 2 3 4 256", 0x670A},
              {"aal2CPS:7 8 0 off", 0x8500},
              {"aal2CPS:9 8 0 off", 0x8503},
              {"aal2CPS:8 9 0 x", 0x8507},
              {"abrSetup:1 2 3 4 5 1 2 3 256", 0x710A},
              {"abrSetup:1 2 3 4 5 1 2 256 4", 0x710E},
              {"aalApp:af83 x 1", 0x7D02},
              {"bearerSigIE:5 1 AB", 0x7B01},
              {"bearerSigIE:55 1 " + std::string(513, 'A'), 0x7B05},
              {"silenceSupp:on", 0x9701},
              {"silenceSupp:on - - no SID -", 0x9706},
              {"silenceSupp:on - - - 128", 0x9700},
              {"profileDesc:AAL2/IEEE 1", 0x9D01},
              {"vsel:G729 10 10 PCMU x", kSdpBadSyntax}});
}

TEST_F(SdpAtm, AnUnknownChoiceMakesTheValueText) {
  for (const char* line : {"aalType:AAL7", "ecan:x on G165", "atmTrfcDesc:x 0 1 2 3 4 5 6 on on",
                           "silenceSupp:maybe so", "cache:on\na=foo 5"}) {
    CheckAttrs({line});
    EXPECT_EQ(Attr(0).enKind, SdpValueKind::Text) << line;
  }
  CheckAttrs({{"atmTrfcDesc:x 0 y 2 3 4 5 6 on on", 0x6D02},
              {"silenceSupp:on", "silenceSupp:on - - - -"},
              "silenceSupp:off - - none -"});
}

TEST_F(SdpAtm, Accessors) {
  ASSERT_OK(DecodeMedia("a=dsel\n"));
  const SdpSizedNum absent = {SdpNumWidth::Absent, 0};
  const SdpAtmSelElem pcmu = {SdpToken::Of(encoding::kPcmu), {SdpNumWidth::Bits8, 40}, absent};
  const SdpAtmOnewaySel* oneway = nullptr;
  uint16_t first = 0;
  EXPECT_EQ(SdpAddMediaAttrDselElem(Pdu(), 0, 0, pcmu), kSdpNotFound);
  EXPECT_EQ(SdpGetMediaAttrOnewaySel(Pdu(), 0, 0, oneway), kSdpNotFound);
  ASSERT_OK(SdpSetMediaAttrDsel(Pdu(), 0, atm_switch::kOff, &first));
  ASSERT_OK(SdpAddMediaAttrDselElem(Pdu(), 0, 0, pcmu));
  ASSERT_OK(SdpSetMediaAttrProfileDesc(Pdu(), 0, SdpToken::Of(atm_profile_type::kItu), absent, 3));
  ASSERT_OK(SdpAddMediaAttrProfileDescElem(Pdu(), 0, 1, {SdpAtmRange::Codes, 0, 7, pcmu}));
  ASSERT_OK(SdpAddMediaAttrVselElem(Pdu(), 0, pcmu));
  ASSERT_OK(SdpSetMediaAttrAtmmap(Pdu(), 0, {96, SdpToken::Unknown(std::string("a-rather-long-encoding"))}));
  EXPECT_EQ(EncodedMedia(),
            "a=dsel:off PCMU 40 -\na=profileDesc:AAL2/ITU 3 0-7 PCMU 40 -\na=vsel:PCMU 40 -\na=atmmap:96 "
            "a-rather-long-encoding\n");

  ASSERT_OK(SdpSetSessionAttrValue(Pdu(), attr::kGc, SdpAtmGc{atm_direction::kBoth, atm_switch::kOn, {}}));
  EXPECT_EQ(Encoded(), Failure(0x6012)) << "a number without a width";
}

}  // namespace
