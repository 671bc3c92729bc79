// The end-to-end harness (orvanta-sim on free ports, installation folders), built into this
// program for the dividend and password round trips against the simulator.
#include "ui/workspace/simharness.cpp"
