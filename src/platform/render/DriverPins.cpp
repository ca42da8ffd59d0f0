#include "platform/render/DriverPins.h"

#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#endif

namespace eng {

void KeepGlDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // Mesa's drivers live in a dri folder (swrast_dri.so and its kin) or in libgallium.
            if (name.find("/dri/") != std::string_view::npos ||
                name.find("libgallium") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace eng
