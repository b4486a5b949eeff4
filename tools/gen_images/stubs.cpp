#include "draw.h"
void gen_skies(const std::string &) {}
void gen_effects(const std::string &) {}
void gen_hud(const std::string &) {}
void gen_menus(const std::string &) {}
void gen_screens(const std::string &) {}
int check_images(const std::string &) { return 0; }
Image skybox_panorama(const std::string &, int, int w, int h) { return Image(w, h); }
