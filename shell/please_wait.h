// The loading notice shown while start-up loads the game's files.
#pragma once

// Draws "PLEASE WAIT..." centred on a cleared screen with the glyphs of the given font sheet
// (16 x 16 cells of 16 pixels), read as a plain picture so that no texture name is taken
// before the tiles'. Nothing is drawn when the sheet cannot be read.
void please_wait_screen(const char *glyph_sheet);
