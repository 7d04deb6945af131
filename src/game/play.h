// The play loop: one whole game, or one demonstration game, from the first
// "*** READY! ***" to the last high-score entry.
#pragma once

// Runs a game with num_players players (1 or 2); with Demo set, the
// demonstration game instead.
void Play();
// Makes the next player who still has lives the current one and answers the
// index; -1 when nobody has lives left.
int get_next_player();

// Balls launched on each wall of a level, and their launch speed.
int balls_of_level(int level);
int speed_of_level(int level);
