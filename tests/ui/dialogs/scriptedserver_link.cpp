// The scripted trading server of the service tests, built into this program as well: the
// dialogs talk to it through the real trading service over a loopback socket.
#include "service/scriptedserver.cpp"
