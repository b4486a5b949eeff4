// The editor's overlays: the light panel that tunes the two level lights, and the help text.
#include <allegro.h>
#include <GL/gl.h>

#include "editor/panels.h"
#include "lumenta/lum_font.h"
#include "lumenta/game_state.h"
#include "world/level.h"

// Both survive closing the panel and leaving the editor.
int selected_light = 1;
// Index into the diffuse colour, kept at 0 to 2 by the wrapping below, so the alpha at index 3
// stays out of reach.
int selected_component = 0;

// Twenty steps lead from dark to full.
static const float LIGHT_STEP = 0.05f;

// Hands out the light's own array, so a write through it changes the level's light directly. The
// numbering is shifted by one: selected light 1 is light0_diffuse, 2 is light1_diffuse.
static float *selected_diffuse()
{
    return selected_light == 2 ? light1_diffuse : light0_diffuse;
}

// Light first, then component, then value: keys that are down together in one step already act on
// the new choice. With both 1 and 2 down, 2 wins. It only reads the keys and leaves clearing them
// to the caller.
void light_panel_step()
{
    if (key[KEY_1])
        selected_light = 1;
    if (key[KEY_2])
        selected_light = 2;

    if (key[KEY_LEFT])
        selected_component--;
    // Wrapped before KEY_RIGHT is looked at, so both arrows together cancel out: 0 goes to -1, 2,
    // 3 and back to 0.
    if (selected_component < 0)
        selected_component = 2;
    if (key[KEY_RIGHT])
        selected_component++;
    if (selected_component >= 3)
        selected_component = 0;

    // Taken only now, after the selection has been wrapped into range.
    float &value = selected_diffuse()[selected_component];
    if (key[KEY_UP]) {
        value = value + LIGHT_STEP;
        // Limiting after the addition lands exactly on the end: 0.98 would become 1.03 and is
        // stored as 1.0.
        if (value > 1.0f)
            value = 1.0f;
    }
    if (key[KEY_DOWN]) {
        value = value - LIGHT_STEP;
        if (value < 0.0f)
            value = 0.0f;
    }
    // The next frame hands the colours to OpenGL, so the blocks show the change at once.
}

struct LIGHT_BAR {
    int x;             // left edge, from the screen centre
    float r, g, b;
    const char *label;
};

// In the order of the colour components, since the same index picks the bar and the value. Bars
// are 20 wide and 30 apart, inside the dark panel that spans 50 to 150 from the centre.
static const LIGHT_BAR light_bars[3] = {
    {60, 1.0f, 0.0f, 0.0f, "R"},
    {90, 0.0f, 1.0f, 0.0f, "G"},
    {120, 0.0f, 0.0f, 1.0f, "B"},
};

static void light_color(bool selected)
{
    if (selected)
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    else
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Shows the values of the selected light only; pressing 1 or 2 switches the swatch and all three
// bars at once.
void draw_light_panel()
{
    const int cx = SCREEN_W / 2, cy = SCREEN_H / 2;
    const float *diffuse = selected_diffuse();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    lum_draw_rect(cx - 220, cy - 150, cx + 20, cy);
    lum_draw_rect(cx + 50, cy - 150, cx + 150, cy + 150);

    // The swatch shows the colour at a fixed opacity, whatever the light's own alpha.
    glColor4f(diffuse[0], diffuse[1], diffuse[2], 0.6f);
    lum_draw_rect(cx - 150, cy + 20, cx + 20, cy + 150);

    lum_font_blend();
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    lum_font_print_scaled(normal_font, cx - 210, cy - 140, 0, 1.0f, 2.0f, "LIGHT SETTINGS");
    light_color(selected_light == 1);
    lum_font_print(normal_font, cx - 210, cy - 100, 0, "Primary light....1");
    light_color(selected_light == 2);
    lum_font_print(normal_font, cx - 210, cy - 80, 0, "Secondary light..2");
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_font_print(normal_font, cx - 210, cy - 60, 0, "Back.............L");

    for (int i = 0; i < 3; i++) {
        const LIGHT_BAR &bar = light_bars[i];
        // The empty part above the bar, out of 250 pixels. A value of 0.5 gives 125, so the bar
        // runs from cy - 5 to cy + 120; 1.0 fills it up to cy - 130 and 0 leaves no height at all.
        const int t = 250 - (int)(250.0f * diffuse[i]);
        glColor4f(bar.r, bar.g, bar.b, 1.0f);
        lum_draw_rect(cx + bar.x, cy - 130 + t, cx + bar.x + 20, cy + 120);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        lum_font_print(normal_font, cx + bar.x, cy + 125, 0, "%s", bar.label);
    }

    // The marker covers the full height of the bar's track, so the chosen component can be seen
    // even when its value is 0.
    const int hx = cx + light_bars[selected_component].x;
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    lum_draw_rect(hx, cy - 130, hx + 20, cy + 120);
}

struct HELP_LINE {
    int y;
    bool heading;      // white glyph set 0; otherwise a yellow key line in set 1
    const char *text;
};

// Every key the editor reads, in lines 17 pixels apart.
static const HELP_LINE help_lines[] = {
    {34, true, "Basic commands:"},
    {51, false, "Change the current tile.............1, 2"},
    {68, false, "Place a tile........................SPACE"},
    {85, false, "Delete a tile/goody/enemy...........DELETE (+SHIFT)"},
    {102, false, "Place a goody.......................G (+SHIFT)"},
    {119, false, "Place an enemy......................E (+SHIFT)"},
    {136, false, "Place a player......................P (+SHIFT)"},
    {153, false, "Change the enemy/goody type.........T (+SHIFT)"},
    {170, false, "Rotate a player/enemy...............R (+SHIFT)"},
    {187, false, "Undo................................CTRL+Z"},
    {204, false, "Redo................................CTRL+Y"},
    {221, false, "Change the current background.......3, 4"},
    {238, false, "Light settings - panel..............L"},
    {255, true, "Cursor/Camera movement:"},
    {272, false, "Cursor XY - movement................ARROW KEYS"},
    {289, false, "Cursor  Z - movement................PGUP, PGDN"},
    {306, false, "Cursor camera/free camera...........C"},
    {323, false, "Camera rotation.....................MOUSE"},
    {340, false, "Camera XY - movement................W, S, A, D"},
    {357, false, "Camera  Z - movement................Q, Z"},
    {374, true, "Other:"},
    {391, false, "Test-play from the start/cursor.....F5, SHIFT+F5"},
    {408, false, "Screenshot..........................F12"},
    {425, false, "Console.............................KEY LEFT OF 1"},
    {442, false, "This list (and another tune)........F1"},
    {459, false, "Menu/New/Save/Load/Exit.............ESC"},
};

void draw_help_overlay()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    lum_draw_rect(0, 0, SCREEN_W, SCREEN_H);

    lum_font_blend();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_font_print_scaled(normal_font, 5, 5, 0, 1.0f, 2.0f,
                          "VORLAN Level Editor (for more help, EDITOR.TXT)");
    // The rows have fixed pixel positions that do not follow SCREEN_H. The last one starts at 459,
    // so another row of 17 pixels would start at 476, at the very edge of a screen 480 high.
    for (const HELP_LINE &line : help_lines) {
        if (line.heading)
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        lum_font_print(normal_font, 10, line.y, line.heading ? 0 : 1, "%s", line.text);
    }
}
