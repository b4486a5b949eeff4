// Hashing and value noise for the generated pictures and textures.
#pragma once
#include <cstdint>

uint32_t hash32(uint32_t a);
float hashf(uint32_t a); // 0..1

// Tileable (period in lattice cells) value noise and fractal sums in 0..1, quintic easing.
float vnoise2(float x, float y, int period, uint32_t seed);
float fbm2(float x, float y, int period, int octaves, uint32_t seed, float gain = 0.5f);
// Tileable cellular noise: distances to nearest and second nearest feature point; id of nearest.
void cells2(float x, float y, int period, uint32_t seed, float &f1, float &f2, uint32_t &id);
// 3-D value noise and fractal sum (not periodic), 0..1.
float vnoise3(float x, float y, float z, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain = 0.5f);

// The model textures' value noise, 0..1: its own hash and cubic easing, so the textures keep
// the look they were made with. With a period, x wraps so a picture around a shape has no seam.
float noise2(float x, float y, int seed, int period = 0);
