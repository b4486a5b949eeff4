// Floating panels: textured rectangles whose corners circle.
#pragma once

struct FLOAT_PANEL {
    float corners[4][3]; // offsets of top-left, top-right, bottom-right, bottom-left
    float angles[4];     // degrees
};

// The four panels by use.
enum FLOAT_PANEL_SLOT {
    PANEL_GAME_OVER = 0,
    PANEL_LEVEL_FINISHED = 1,
    PANEL_MENU = 2,         // behind every menu screen
    PANEL_GET_READY = 3,
    FLOAT_PANEL_COUNT
};

extern FLOAT_PANEL float_panels[FLOAT_PANEL_COUNT];
#define menu_panel (float_panels[PANEL_MENU])

void update_float_panel(FLOAT_PANEL *panel, float s0, float s1, float s2, float s3, float radius);
void draw_float_panel(const FLOAT_PANEL *panel, unsigned int texture, int x1, int y1, int x2, int y2);
// A panel behind a whole screen: drawn margin pixels beyond the rectangle on every side with its
// picture where draw_float_panel puts it, so corners circling up to margin never bare an edge.
void draw_float_backdrop(const FLOAT_PANEL *panel, unsigned int texture, int x1, int y1, int x2,
                         int y2, int margin);
