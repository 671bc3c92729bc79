/*
 * Decodes each quote frame and passes its code and payload, together with the peer's host and
 * port, to OnClientRevData; the base class handler is not called.
 */
#include "net/ipclientx.h"

#include "core/debuglog.h"
#include "net/frameheader.h"

#include <exception>

namespace orv {

void TIPClientX::DoClientRevData(const uint8_t *data, int len)
{
    TQuoteFrame frame;
    if (len < 0 || !DecodeQuoteFrame(data, size_t(len), frame))
        return;
    try {
        emit OnClientRevData(RemoteHost, RemotePort, frame.Code, frame.Payload,
                             int(frame.PayloadSize));
    } catch (const std::exception &e) {
        WriteLog(std::string("TIPClientX.DoClientRevData Failed ") + e.what());
    } catch (...) {
        WriteLog("TIPClientX.DoClientRevData Failed ");
    }
}

} // namespace orv
