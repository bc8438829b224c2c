// A shared object loaded at run time.
#pragma once

#include <memory>
#include <string_view>

class OsModule {
 public:
  // Loads the file from the directory of this library, never from the working directory or a search path.
  bool LoadBesideLibrary(std::string_view fileName);
  void Unload() { handle_.reset(); }
  bool IsLoaded() const { return handle_ != nullptr; }

  // False, with `function` null, when the module has no such name.
  template <typename Function>
  bool Find(const char* name, Function*& function) const {
    function = reinterpret_cast<Function*>(Symbol(name));
    return function != nullptr;
  }

 private:
  struct Close {
    void operator()(void* handle) const;
  };

  void* Symbol(const char* name) const;

  std::unique_ptr<void, Close> handle_;
};
