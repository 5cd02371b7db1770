#include "engine/render/driver_startup.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

// LeakSanitizer's pause/resume calls, present only when the sanitizer runtime is linked in.
extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace engine {
namespace {

// The driver's libraries (its LLVM code generator included) are unloaded when the last display
// closes; the state they still hold then has no roots left and the leak checker reports it as ours.
// Under the leak checker they are therefore kept loaded until the process exits. Outside it
// nothing is pinned.
void PinDriverModules() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) -> int {
        std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view part : {"_dri", "gallium", "libLLVM", "_mesa", "libglapi"})
          if (name.find(part) != std::string_view::npos) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            break;
          }
        return 0;
      },
      &names);
  // dlopen runs outside the iteration, which holds the loader's lock.
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

DriverStartupScope::DriverStartupScope() {
  if (&__lsan_disable != nullptr) __lsan_disable();
}

DriverStartupScope::~DriverStartupScope() {
  if (&__lsan_enable != nullptr) {
    __lsan_enable();
    PinDriverModules();
  }
}

}  // namespace engine
