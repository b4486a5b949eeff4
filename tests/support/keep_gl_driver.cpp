// Sanitizer builds of the tests: keep the OpenGL driver mapped until the process ends, so that
// leaks inside the driver are reported under its own name and the suppression file can skip
// them, instead of showing up as an anonymous unloaded module.
#include <dlfcn.h>

namespace {

struct keep_gl_driver {
    keep_gl_driver()
    {
        const char *drivers[] = {
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
            "libGLX_mesa.so.0",
        };
        for (const char *d : drivers)
            dlopen(d, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keeper;

} // namespace
