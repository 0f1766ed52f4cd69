// The local media views on the page's media store, for the preview's media hook.

import { mediaStore } from "../../lib/media";
import { createLocalMediaViews } from "./localMediaViews";

export const localMediaViews = createLocalMediaViews(mediaStore);
export { createLocalMediaViews } from "./localMediaViews";
