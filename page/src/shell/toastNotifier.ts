// The shell's toasts as the notifier that staging code reports through.

import toast from "react-hot-toast";

export interface Notifier {
  info(message: string): void;
  error(message: string): void;
}

export const toastNotifier: Notifier = {
  info: (message) => void toast(message),
  error: (message) => void toast.error(message),
};
