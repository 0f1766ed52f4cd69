// Imported first by the entry module, so that it runs before any other module
// of the page is evaluated: from here on every uncaught error and unhandled
// rejection is logged, and the host can reach the page.

import { installGlobalErrorHandlers } from "./lib/log";
import { installHostClient } from "./lib/host";

installGlobalErrorHandlers();
installHostClient();
