// Toast messages at the top centre: success 2 s, error and plain 4 s.

import { Toaster } from "react-hot-toast";

export function ShellToaster({ dark }: { dark: boolean }) {
  return (
    <Toaster
      position="top-center"
      toastOptions={{
        duration: 4000,
        style: dark
          ? { fontSize: "13px", background: "#374151", color: "#f3f4f6" }
          : { fontSize: "13px" },
        success: { duration: 2000 },
        error: { duration: 4000 },
      }}
    />
  );
}
