// The display's swap interval through GLX's swap-control extensions.
#include "lumenta/lum_swap.h"

#include <GL/glx.h>
#include <cstring>

namespace {

// Counts whole names only: a hit must start the list or follow a space, and end at a space or the
// terminator. A longer name that merely contains the one wanted is passed over, and the search
// resumes one character on.
bool has_glx_extension(Display *display, const char *name)
{
    const char *all = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!all)
        return false;
    std::size_t n = std::strlen(name);
    for (const char *p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

typedef void (*SWAP_EXT)(Display *, GLXDrawable, int);
typedef int (*SWAP_INT)(int);

} // namespace

bool lum_swap_interval_offered()
{
    Display *display = glXGetCurrentDisplay();
    if (!display)
        return false;
    return has_glx_extension(display, "GLX_EXT_swap_control") ||
           has_glx_extension(display, "GLX_MESA_swap_control");
}

bool lum_set_swap_interval(int interval)
{
    Display *display = glXGetCurrentDisplay();
    if (!display)
        return false;
    if (has_glx_extension(display, "GLX_EXT_swap_control")) {
        // A non-null address does not prove support, since GLX may return one for a function it
        // cannot run; hence the extension check first.
        auto set = reinterpret_cast<SWAP_EXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXSwapIntervalEXT")));
        GLXDrawable drawable = glXGetCurrentDrawable();
        // Without a current drawable the MESA path below still gets its chance. The EXT call
        // returns nothing, so true means only that it was made.
        if (set && drawable) {
            set(display, drawable, interval);
            return true;
        }
    }
    if (has_glx_extension(display, "GLX_MESA_swap_control")) {
        auto set = reinterpret_cast<SWAP_INT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXSwapIntervalMESA")));
        // The MESA function returns 0 for success and a GLX error code otherwise.
        if (set)
            return set(interval) == 0;
    }
    return false;
}
