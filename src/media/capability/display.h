// Capability sets as text, for the debug console and the log.
#pragma once

#include <ucsip/media_sets.h>
#include "media/capability/text_writer.h"

void SipCapAudioDisplay(const MediaAudioCap& set, media::TextWriter& out);
void SipCapVideoDisplay(const MediaVideoCap& set, media::TextWriter& out);

// Each writes one debug record.
void sipchanPrintAudioCap(const char* name, const MediaAudioCap& set);
void sipchanPrintMediaCap(const char* name, const MediaVideoCap& set);
void sipchanPrintMediaH264ECCap(const char* name, const MediaVideoCap& set);
