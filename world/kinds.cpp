// The goodie and enemy kind tables the game, the level text tool and the level check share.
#include "world/kinds.h"
#include "world/assets.h"

// Holds one row per goodie and enemy kind, indexed by the kind number, so the row order must
// follow the enums. Rows keep the addresses of the model and list variables, not their values, so
// a model set later is seen through them. goodie_kind_info() guards the goodie index, and
// enemy_kind_of() folds enemy numbers into range.
const GOODIE_KIND_INFO goodie_kinds[GOODIE_KIND_COUNT] = {
    {"apple", "apple", true, &apple_model, &apple_list},
    {"banana", "banana", true, &banana_model, &banana_list},
    {"donut", "donut", true, &donut_model, &donut_list},
    {"life", "extra life", false, &life_model, &life_list},
    {"longjump", "long-jump pad", false, nullptr, nullptr},
    {"hourglass", "hourglass", false, &hourglass_model, &hourglass_list},
};

const ENEMY_KIND_INFO enemy_kinds[ENEMY_KIND_COUNT] = {
    {"walker", "walker", &enemy_models[ENEMY_WALKER], &enemy_lists[ENEMY_WALKER], 0.1f},
    {"poisoner", "poison dropper", &enemy_models[ENEMY_POISONER], &enemy_lists[ENEMY_POISONER], 0.04f},
    {"hopper", "hopper", &enemy_models[ENEMY_HOPPER], &enemy_lists[ENEMY_HOPPER], 0.1f},
};

const GOODIE_KIND_INFO *goodie_kind_info(int kind)
{
    if (kind < 0 || kind >= GOODIE_KIND_COUNT)
        return nullptr;
    return &goodie_kinds[kind];
}

bool is_fruit(int kind)
{
    const GOODIE_KIND_INFO *info = goodie_kind_info(kind);
    return info && info->fruit;
}

// Negative numbers count as unknown too: -1 and 7 both give ENEMY_HOPPER.
int enemy_kind_of(int stored)
{
    return stored == ENEMY_WALKER || stored == ENEMY_POISONER ? stored : ENEMY_HOPPER;
}
