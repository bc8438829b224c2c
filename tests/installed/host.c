/* The smallest host, in plain C against an installed copy of the library. It fills only the two slots that hand work
 * back, starts the library with no account and no registrar, sees it answer a request, and stops it, a few times. */
#define _POSIX_C_SOURCE 200809L

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <ucsip/ucsip.h>
#include <unistd.h>

enum { kRounds = 3, kQueueSize = 1024, kFirstPort = 35060, kLastPort = 35160, kPatienceMs = 3000 };

/* A copy of what the library gave to slot 90 (`bPosted`) or 91. */
typedef struct Item {
  int bPosted;
  SipPostedMsg stMsg;
  void* pvBlock; /* The posted bytes; or the envelope with the stack message behind it. */
} Item;

static pthread_mutex_t queueLock = PTHREAD_MUTEX_INITIALIZER;
static Item queue[kQueueSize];
static size_t first;
static size_t queued;
static int overflowed;

static void Queue(Item item) {
  pthread_mutex_lock(&queueLock);
  if (queued < kQueueSize) {
    queue[(first + queued++) % kQueueSize] = item;
  } else {
    free(item.pvBlock);
    overflowed = 1;
  }
  pthread_mutex_unlock(&queueLock);
}

static int TakeOldest(Item* item) {
  int taken = 0;
  pthread_mutex_lock(&queueLock);
  if (queued > 0) {
    *item = queue[first];
    first = (first + 1) % kQueueSize;
    --queued;
    taken = 1;
  }
  pthread_mutex_unlock(&queueLock);
  return taken;
}

/* Slot 90, on any thread. */
static uint32_t PostMessage(uint32_t ulMsgId, uint32_t ulParam1, uint32_t ulParam2, void* pvData, uint32_t ulDataLen) {
  Item item = {1, {ulMsgId, ulParam1, ulParam2, NULL, ulDataLen}, NULL};
  if (pvData != NULL && ulDataLen > 0) {
    item.pvBlock = malloc(ulDataLen);
    if (item.pvBlock == NULL) return 1;
    memcpy(item.pvBlock, pvData, ulDataLen);
  }
  item.stMsg.pvData = item.pvBlock;
  Queue(item);
  return 0;
}

/* Slot 91, on any thread. */
static uint32_t SendStackMessage(uint32_t ulSrcAppId, uint32_t ulDstAppId, uint32_t ulMsgLen, void* pvMsg) {
  Item item = {0, {0, 0, 0, NULL, 0}, malloc(SIP_D_STACK_MSG_ENVELOPE_LEN + ulMsgLen)};
  (void)ulSrcAppId;
  (void)ulDstAppId;
  if (item.pvBlock == NULL) return 1;
  memcpy((char*)item.pvBlock + SIP_D_STACK_MSG_ENVELOPE_LEN, pvMsg, ulMsgLen);
  Queue(item);
  return 0;
}

/* On the host's thread, in order. */
static void HandBackAll(void) {
  Item item;
  while (TakeOldest(&item)) {
    if (item.bPosted) {
      SIP_AsynRecvMsgExt(&item.stMsg);
    } else {
      SIPCFG_StackMsgHdlrProc(item.pvBlock);
    }
    free(item.pvBlock);
  }
}

static void SleepMs(long milliseconds) {
  const struct timespec pause = {milliseconds / 1000, milliseconds % 1000 * 1000000L};
  nanosleep(&pause, NULL);
}

/* A loopback port on which the library can listen, or 0. */
static uint16_t FreePort(SipLocalAddrCfg* local) {
  uint16_t port;
  for (port = kFirstPort; port <= kLastPort; ++port) {
    local->ausPort[SIP_E_TRANSPORT_UDP] = port;
    if (SIP_CheckPortCanBind(local) == 1) return port;
  }
  return 0;
}

/* Sends an INVITE for a number that no line has, and waits for the 404. */
static int AnswersWith404(uint16_t port, int round) {
  struct sockaddr_in library = {0};
  struct sockaddr_in own = {0};
  socklen_t ownSize = sizeof own;
  char request[512];
  char answer[2048];
  int waited;
  int answered = 0;
  const int peer = socket(AF_INET, SOCK_DGRAM, 0);
  if (peer < 0) return 0;
  own.sin_family = library.sin_family = AF_INET;
  own.sin_addr.s_addr = library.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  library.sin_port = htons(port);
  if (bind(peer, (struct sockaddr*)&own, sizeof own) != 0 || getsockname(peer, (struct sockaddr*)&own, &ownSize) != 0) {
    close(peer);
    return 0;
  }
  snprintf(request, sizeof request,
           "INVITE sip:nobody@127.0.0.1:%u SIP/2.0\r\n"
           "Via: SIP/2.0/UDP 127.0.0.1:%u;branch=z9hG4bKsmallest%d\r\n"
           "Max-Forwards: 70\r\nFrom: <sip:host@127.0.0.1>;tag=host\r\nTo: <sip:nobody@127.0.0.1>\r\n"
           "Call-ID: smallest-%d\r\nCSeq: 1 INVITE\r\nContact: <sip:host@127.0.0.1:%u>\r\nContent-Length: 0\r\n\r\n",
           (unsigned)port, (unsigned)ntohs(own.sin_port), round, round, (unsigned)ntohs(own.sin_port));
  sendto(peer, request, strlen(request), 0, (struct sockaddr*)&library, sizeof library);
  for (waited = 0; waited < kPatienceMs && !answered; waited += 10) {
    const ssize_t length = recv(peer, answer, sizeof answer - 1, MSG_DONTWAIT);
    HandBackAll();
    if (length > 0) {
      answer[length] = '\0';
      answered = strncmp(answer, "SIP/2.0 404", strlen("SIP/2.0 404")) == 0;
    }
    SleepMs(10);
  }
  close(peer);
  return answered;
}

static int RunOnce(SipInitCfg* config, int round) {
  char uri[SIP_D_URI_SIZE];
  uint32_t scheme;
  const uint16_t port = FreePort(&config->stLocalAddrCfg);
  if (port == 0 || SIP_Init(config) != SIP_E_OK) return 0;
  if (SIP_CheckPortCanBind(&config->stLocalAddrCfg) != 0 || !AnswersWith404(port, round) ||
      SIP_GetURIFromUse(0, "100@127.0.0.1", uri, &scheme) != SIP_E_OK || scheme != SIP_E_SCHEME_SIP) {
    SIP_DeInit();
    return 0;
  }
  HandBackAll();
  if (SIP_DeInit() != SIP_E_OK) return 0;
  HandBackAll(); /* What was still queued belongs to the stopped run, and is ignored. */
  return SIP_CheckPortCanBind(&config->stLocalAddrCfg) == 1;
}

int main(void) {
  static SipInitCfg config;
  static SipCallFnS callbacks;
  int round;
  callbacks.pfnPostMessage = PostMessage;
  callbacks.pfnSendStackMessage = SendStackMessage;
  if (SIP_RegSipCallFnS(&callbacks) != SIP_E_OK) return 1;
  config.stLocalAddrCfg.bIpv4Enabled = 1;
  config.stLocalAddrCfg.ulIpv4Addr = htonl(INADDR_LOOPBACK);
  for (round = 0; round < kRounds; ++round) {
    if (!RunOnce(&config, round)) {
      fprintf(stderr, "round %d failed\n", round);
      return 1;
    }
  }
  if (overflowed) return 1;
  printf("Started, answered and stopped %d times.\n", kRounds);
  return 0;
}
