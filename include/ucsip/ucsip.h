/* The whole interface of libucsip. */
#pragma once

#include <ucsip/api.h>
#include <ucsip/call.h>
#include <ucsip/call_codes.h>
#include <ucsip/call_media.h>
#include <ucsip/callbacks.h>
#include <ucsip/commands.h>
#include <ucsip/conference.h>
#include <ucsip/conference_param.h>
#include <ucsip/config.h>
#include <ucsip/joint.h>
#include <ucsip/library.h>
#include <ucsip/log.h>
#include <ucsip/media_channel.h>
#include <ucsip/media_settings.h>
#include <ucsip/messages.h>
#include <ucsip/notifications.h>
#include <ucsip/presence.h>
#include <ucsip/registration.h>
#include <ucsip/shared_appearance.h>
#include <ucsip/subscription.h>
#include <ucsip/transfer.h>
#include <ucsip/transport.h>
#include <ucsip/uri.h>
#include <ucsip/utility.h>
