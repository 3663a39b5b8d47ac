/*
 * Entry point: runs mkmapset::Main with the standard output and error streams.
 */
#include <cstdio>

#include "tools/mkmapset/mkmapset.h"

int main(int argc, char** argv) { return mkmapset::Main(argc, argv, stdout, stderr); }
