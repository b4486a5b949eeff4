/*
 * Empty bodies for four picture generators, so calling them writes nothing.
 */
#include "draw.h"
void gen_effects(const std::string &) {}
void gen_hud(const std::string &) {}
void gen_menus(const std::string &) {}
void gen_screens(const std::string &) {}
