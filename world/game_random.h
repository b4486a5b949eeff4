// The game's own random numbers: every random choice of the logic step draws from here, so a
// run is fixed by its level, its seed and the keys held at each step.
#pragma once
#include <cstdint>

// Starts the sequence afresh; the level run calls it before the level is loaded, since goodie
// spin angles drawn at load are part of the world.
void seed_game_random(std::uint32_t seed);
// The next number, 0 to 32767 (the same range as rand, so callers take it modulo n).
int game_random();
// The generator's state, for comparing two worlds and for tools that try several futures.
std::uint32_t game_random_state();
void set_game_random_state(std::uint32_t state);
