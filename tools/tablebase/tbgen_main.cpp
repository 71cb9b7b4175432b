/*
 * Hands the command line to TbgenMain, exiting 0 on success, 1 on failure, 2 on too few arguments.
 */
#include "tools/tablebase/table_tools.h"

int main(int argc, char** argv) { return TbgenMain(argc, argv); }
