// A plain windowed OpenGL mode, for the tests, the fuzz targets and the data tools' renderers.
#pragma once

// Sets a w x h windowed mode with 32-bit colour, a 16-bit depth buffer and double buffering
// (suggested, not required) once AllegroGL is installed; false when the mode cannot be set.
bool lum_open_plain_gl_window(int w, int h);
