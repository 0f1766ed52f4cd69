// The control port: a loopback TCP server through which a test reads what the
// host did and raises the runtime's events (see README.md beside this file).
#pragma once

namespace kp::fake_webview2 {

// Starts the server thread once, when KP_FAKE_WEBVIEW2_PORT_FILE names the file
// that receives the port; does nothing without it.
void startControlServer();

}  // namespace kp::fake_webview2
