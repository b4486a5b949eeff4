// Where the title's lettering sits on the menu background: a strip in the bottom-right corner
// that no widget of any menu screen reaches. Pixels of a 640 x 480 screen; the picture generator
// fits the lettering inside.
#pragma once

#define TITLE_AREA_X1 352
#define TITLE_AREA_Y1 424
#define TITLE_AREA_X2 618
#define TITLE_AREA_Y2 460
// The menus float the background: each corner circles this far from its place (the menu
// panel's radius), so the widgets keep this much further away.
#define TITLE_AREA_WOBBLE 20
