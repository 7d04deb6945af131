// SPDX-License-Identifier: GPL-2.0-or-later
// The game's three menus with every entry, and the main loop that starts a
// game, starts the demonstration after a long idle time, or ends the program.
#pragma once

class Menu;

extern Menu mMain;
extern Menu mOptions;
extern Menu mDifficulty;

// Puts the entries into the three menus, in their order on the screen.
void MenuSetup();
// The "High Scores" entry: shows the table; answers 0, the keys unused.
int Display_Highs(unsigned char key, unsigned char aux);
// Shows the main menu and runs it until it is left.
void RunMainMenu();
