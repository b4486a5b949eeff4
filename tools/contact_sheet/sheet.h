// Contact sheet of the game data: pages drawn through the game's own loaders and drawing code
// into a GL window, read back and stacked into one PNG.
#pragma once
#include <GL/gl.h>

#define SHEET_W 1280 // every page is drawn into a window of this size
#define SHEET_H 960

// A page draws one full frame; pages are stacked in the order of their names.
struct SHEET_PAGE {
    const char *name;
    void (*draw)();
};
// Registers a page; call it from a static initialiser: static int r = add_sheet_page({...});
// Each kind of data keeps its pages in a file of its own in this folder (picked up by glob).
int add_sheet_page(SHEET_PAGE page);

// Helpers for pages, valid once the catalogue is loaded.
void sheet_label(int x, int y, float scale, const char *text);   // white text, normal font
void sheet_checker(int x1, int y1, int x2, int y2);              // grey checks behind alpha pictures
void sheet_picture(GLuint texture, int x1, int y1, int x2, int y2, bool additive, float r = 1,
                   float g = 1, float b = 1, float a = 1);
