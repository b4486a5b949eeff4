// Renderer start state and the extension listing.
#pragma once

extern int lum_gl_screen_w; // stored by lum_init_gl, used by the font projection
extern int lum_gl_screen_h;

void lum_init_gl(int width, int height);
void lum_list_extensions();
// Splits an extension string at spaces and prints "%02d: %s" lines; used by lum_list_extensions.
void lum_print_extension_list(const char *extensions);
