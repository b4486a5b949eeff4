// The start-up notice shown when the player's folders cannot take files.
#pragma once

// Checks the player's folders (made when missing); when one cannot be written, says so on the
// terminal at once and keeps the notice for the screen. Call after the data places are chosen.
void check_player_folders();
// Shows the kept notice over the menus' background until Esc, Space or Enter (or the close
// button, or a signal); nothing when the folders are writable. Needs the fonts.
void show_folder_notice();
