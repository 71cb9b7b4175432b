// The table tools' commands, callable in-process as well as from their
// programs: each takes its program's arguments (argv[0] the program) and
// returns its exit status.
#pragma once

// brenok-tbgen <directory> <table>...
int TbgenMain(int argc, char** argv);

// brenok-tbpack [-d <directory>] <table file>...
int TbpackMain(int argc, char** argv);
