// The game's own random generator: a 32-bit xorshift, seeded per level run.
#include "world/game_random.h"

namespace {
std::uint32_t state = 0x9E3779B9u;
}

void seed_game_random(std::uint32_t seed)
{
    // xorshift never leaves 0, so a seed of 0 is moved to a fixed non-zero state; the seed is
    // also stirred, so nearby seeds do not give nearby first numbers.
    std::uint32_t s = seed * 0x9E3779B9u + 0x7F4A7C15u;
    s ^= s >> 16;
    s *= 0x85EBCA6Bu;
    s ^= s >> 13;
    state = s ? s : 0x9E3779B9u;
}

int game_random()
{
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return static_cast<int>((x >> 8) & 0x7FFF);
}

std::uint32_t game_random_state()
{
    return state;
}

void set_game_random_state(std::uint32_t s)
{
    state = s ? s : 0x9E3779B9u;
}
