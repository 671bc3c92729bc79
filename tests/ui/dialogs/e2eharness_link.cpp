// The end-to-end harness (orvanta-sim on free ports, installation folders), built into this
// program for the dialogs' round trips against the simulator.
#define ORV_SIM_SEED QT_TESTCASE_SOURCEDIR "/../../data/sim/demo.json"
#define ORV_DIST_SOURCE QT_TESTCASE_SOURCEDIR "/../../data/distribution.json"
#include "e2e/e2eharness.cpp"
