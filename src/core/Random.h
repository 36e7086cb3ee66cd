// The program-wide generator of non-negative integers used by the worst-case
// runs. It is never seeded, so every program start repeats the same sequence;
// successive calculations continue it.
#pragma once

// Next value in 0 .. RANDOM_MAX.
int NextRandom();
constexpr int RANDOM_MAX = 0x7fffffff;

// Starts the sequence again from the state of a fresh program start.
void ResetRandomForTesting();
