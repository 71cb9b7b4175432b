// A check of the registered tables' contents: a file of the right size may
// still hold junk, or another table of the same size. Each table side is
// sampled at legal positions (512 a side for tables of up to four men, 2 for
// five men, 1 for six), and each sampled entry must agree with the entries
// its moves reach.
#pragma once

// Checks every registered table whose entries are mate distances (the
// one-byte tables) against its moves, smallest tables first, so that a
// table is checked through tables already found sound. A table side that
// disagrees is reported and the table left out (both its sides). Returns
// the largest number of men of a table still registered. Needs the cache;
// not while a probe runs.
int VerifyTablebases();
