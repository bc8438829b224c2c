#include "platform/tls/handles.h"

namespace tls {
namespace {

TlsObject& ObjectOf(BIO* bio) { return *static_cast<TlsObject*>(BIO_get_data(bio)); }

int ReadSocket(BIO* bio, char* buffer, size_t size, size_t* count) {
  TlsObject& object = ObjectOf(bio);
  BIO_clear_retry_flags(bio);
  uint32_t received = 0;
  const int error = object.pfRead(object.socket, {reinterpret_cast<uint8_t*>(buffer), size}, 0, received);
  if (net::WouldBlock(error)) BIO_set_retry_read(bio);
  object.bEndOfStream = error == 0 && received == 0;
  *count = received;
  return received > 0;
}

int WriteSocket(BIO* bio, const char* data, size_t size, size_t* count) {
  TlsObject& object = ObjectOf(bio);
  BIO_clear_retry_flags(bio);
  uint32_t sent = 0;
  const int error = object.pfWrite(object.socket, {reinterpret_cast<const uint8_t*>(data), size}, 0, sent);
  if (net::WouldBlock(error)) BIO_set_retry_write(bio);
  *count = sent;
  return sent > 0;
}

long ControlSocket(BIO* bio, int command, long /*number*/, void* /*pointer*/) {
  return command == BIO_CTRL_FLUSH || (command == BIO_CTRL_EOF && ObjectOf(bio).bEndOfStream);
}

BIO_METHOD* NewSocketMethod() {
  BIO_METHOD* method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "ucsip socket");
  if (method == nullptr) return nullptr;
  BIO_meth_set_read_ex(method, ReadSocket);
  BIO_meth_set_write_ex(method, WriteSocket);
  BIO_meth_set_ctrl(method, ControlSocket);
  return method;
}

}  // namespace

BIO* NewSocketBio(TlsObject& object) {
  // Never freed: a connection may still be in use while the process exits.
  static BIO_METHOD* const method = NewSocketMethod();
  BIO* bio = method != nullptr ? BIO_new(method) : nullptr;
  if (bio == nullptr) return nullptr;
  BIO_set_data(bio, &object);
  BIO_set_init(bio, 1);
  return bio;
}

}  // namespace tls
