// Kinds of goodies and enemies with their one table each: name, model, display list, fruit.
#pragma once

class Model;

enum GOODIE_KIND {
    GOODIE_APPLE = 0,
    GOODIE_BANANA = 1,
    GOODIE_DONUT = 2,
    GOODIE_LIFE = 3,
    GOODIE_LONGJUMP = 4,  // the pad: no model, drawn as flares
    GOODIE_HOURGLASS = 5,
    GOODIE_KIND_COUNT
};

enum ENEMY_KIND {
    ENEMY_WALKER = 0,
    ENEMY_POISONER = 1,
    ENEMY_HOPPER = 2,
    ENEMY_KIND_COUNT
};

struct GOODIE_KIND_INFO {
    const char *name;        // as the level text form writes it
    const char *words;       // in messages to level designers
    bool fruit;              // counted in fruit_left, the level ends when all are taken
    Model **model;           // none for the pad
    unsigned int *list;      // display list name, none for the pad
};

struct ENEMY_KIND_INFO {
    const char *name;
    const char *words;
    Model **model;
    unsigned int *list;
    float max_speed;         // units per tick as a level loads it
};

extern const GOODIE_KIND_INFO goodie_kinds[GOODIE_KIND_COUNT];
extern const ENEMY_KIND_INFO enemy_kinds[ENEMY_KIND_COUNT];

// The row of a goodie kind, or none for an unknown kind.
const GOODIE_KIND_INFO *goodie_kind_info(int kind);
bool is_fruit(int kind);
// The kind an enemy of any stored number walks as: unknown numbers walk as the hopper.
int enemy_kind_of(int stored);
