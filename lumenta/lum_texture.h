// Texture loaders: plain images, softened skybox faces and TGA with alpha.
#pragma once
#include <GL/gl.h>

extern int text_filter; // 1 nearest, 2 bilinear, anything else trilinear

GLuint lum_load_texture(const char *file);
GLuint lum_load_sb_texture(const char *file);
GLuint lum_load_alpha_texture(const char *file);

// Sets min/mag filters from text_filter and clamps both wrap modes on the bound texture.
void lum_apply_texture_filter();
