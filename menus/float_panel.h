// Floating panels: textured rectangles whose corners circle.
#pragma once
#include <GL/gl.h>

struct FLOAT_PANEL {
    float corners[4][3]; // offsets of top-left, top-right, bottom-right, bottom-left
    float angles[4];     // degrees
};

extern FLOAT_PANEL float_panels[4];
#define menu_panel (float_panels[2])

void update_float_panel(FLOAT_PANEL *panel, float s0, float s1, float s2, float s3, float radius);
void draw_float_panel(const FLOAT_PANEL *panel, GLuint texture, int x1, int y1, int x2, int y2);
