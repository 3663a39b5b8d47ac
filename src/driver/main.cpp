/*
 * Entry point: the whole run and its exit status belong to NavdumpMain.
 */
#include "driver/cmdline.h"

int main(int argc, char** argv) { return NavdumpMain(argc, argv); }
