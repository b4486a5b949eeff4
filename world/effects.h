// Effect pools: explosions, particles and poison puddles.
#pragma once

#define MAX_EXPLOSIONS 10  // 9 usable
#define MAX_PARTICLES 500  // 499 usable
#define MAX_POISON 30      // 29 usable

struct EXPLOSION {
    float x, y, z;
    float angle;           // flare spin
    float size;            // width of flare and shockwave
    float life;            // remaining life, also alpha
    float r, g, b;
    float dir_x[3], dir_y[3], dir_z[3]; // fragment directions
    float part_angle[3];   // fragment spins
    float ring_x, ring_y, ring_z;       // shockwave tilt, degrees
    unsigned char alive;
};

struct PARTICLE {
    // Position and turn, then the speeds and spin that change them: one sum steps all four.
    float x, y, z;
    float angle;
    float vx, vy, vz;      // per tick
    float spin;            // degrees turned per tick
    float size;
    int texture;
    unsigned char r, g, b;
    unsigned char alive;
    unsigned char gravity;
    unsigned char alpha_blend; // 0 additive
    int age;               // ticks lived
    int lifetime;          // ticks to live
    // The block cell around x, y, z, kept with them for the step's block tests: along each
    // axis the cell's index in level_map and the coordinates [cell_lo, cell_hi) that share it
    // (an empty range where no cell answers), and its place in the table; the fourth range
    // holds the angles, 0 to 360, that need no wrap. add_particle and update_particles keep
    // them with the position (nothing else moves a particle); zeroed, the ranges are empty and
    // the next step finds the cell anew.
    float cell_lo[4], cell_hi[4];
    int cell_axis[3];
    int cell;
};

struct POISON {
    float x, y, z;
    float strength;        // 3.0 when dropped, also alpha
    float size;            // half-width of the patch
    unsigned char alive;
};

extern EXPLOSION explosions[MAX_EXPLOSIONS];
extern PARTICLE particles[MAX_PARTICLES];
extern POISON poison[MAX_POISON];

void add_explosion(float x, float y, float z, float size, float life, float r, float g, float b);
void clear_explosions();
void update_explosions();
int add_particle(int texture, float size, unsigned char r, unsigned char g, unsigned char b,
                 float x, float y, float z, float vx, float vy, float vz, int lifetime,
                 bool gravity);
int add_particle_heading(int texture, float size, unsigned char r, unsigned char g,
                         unsigned char b, float x, float y, float z, float heading, float speed,
                         float vz, int lifetime, bool gravity);
// Alpha a particle is drawn with: 255 fading to 0 over its lifetime.
unsigned char particle_alpha(const PARTICLE *p);
void clear_particles();
void update_particles();
void add_poison(float x, float y, float z);
void clear_poison();
void update_poison();
void poison_touching_player();
// Where each pool's ring writes next; for tools that try several futures from one state.
void effect_rings(int *explosion, int *particle, int *poison_slot);
void set_effect_rings(int explosion, int particle, int poison_slot);
