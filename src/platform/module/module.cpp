#include "platform/module/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <string>

namespace {

std::string DirectoryOf(std::string_view path) { return std::string(path.substr(0, path.rfind('/') + 1)); }

// Absolute and ending in "/", or empty when it cannot be told.
std::string OwnDirectory() {
  Dl_info info;
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&OwnDirectory), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
    return {};
  }
  if (map->l_name[0] == '/') return DirectoryOf(map->l_name);

  char path[PATH_MAX] = {};
  if (map->l_name[0] == '\0') {  // Linked into the program itself.
    return readlink("/proc/self/exe", path, sizeof path - 1) > 0 ? DirectoryOf(path) : std::string();
  }
  // Loaded by a relative path, which the loader resolved then; the working directory may have changed since.
  return dlinfo(map, RTLD_DI_ORIGIN, path) == 0 && path[0] == '/' ? std::string(path) + '/' : std::string();
}

}  // namespace

bool OsModule::LoadBesideLibrary(std::string_view fileName) {
  std::string path = OwnDirectory();
  if (path.empty()) return false;
  handle_.reset(dlopen(path.append(fileName).c_str(), RTLD_NOW | RTLD_LOCAL));
  return IsLoaded();
}

void* OsModule::Symbol(const char* name) const { return IsLoaded() ? dlsym(handle_.get(), name) : nullptr; }

void OsModule::Close::operator()(void* handle) const { dlclose(handle); }
