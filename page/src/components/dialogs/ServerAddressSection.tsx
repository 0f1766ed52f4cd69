// The middleware address in the settings dialog: the field with the
// remembered addresses. Saving is the dialog's "保存" (saveServerAddress).

import { useId, useState } from "react";
import toast from "react-hot-toast";
import {
  ADDRESS_REQUIRED,
  DEFAULT_SERVER_ADDRESS,
} from "../../lib/server/apiBase";
import {
  addToHistory,
  HOST_HISTORY_KEY,
  readHistory,
  removeFromHistory,
} from "../../lib/server/history";
import { HistoryField } from "./HistoryField";

/**
 * Props of `ServerAddressSection`:
 * - `value`, `onChange(value)`: the address being edited (the dialog saves it).
 * - `storage`, `notifyError`: Web Storage and the error notice (tests).
 */
export interface ServerAddressSectionProps {
  value: string;
  onChange(value: string): void;
  storage?: Storage;
  notifyError?(message: string): void;
}

const toastError = (message: string) => void toast.error(message);

export function ServerAddressSection({
  value,
  onChange,
  storage = localStorage,
  notifyError = toastError,
}: ServerAddressSectionProps) {
  const [history, setHistory] = useState(() =>
    readHistory(HOST_HISTORY_KEY, storage),
  );
  const fieldId = useId();

  return (
    <section>
      <label className="kp-field-label" htmlFor={fieldId}>
        kestrelpad-middleware 服务地址
      </label>
      <HistoryField
        id={fieldId}
        value={value}
        onChange={onChange}
        items={history}
        onAdd={(text) => {
          if (text.trim() === "") notifyError(ADDRESS_REQUIRED);
          else setHistory(addToHistory(HOST_HISTORY_KEY, text, storage));
        }}
        onRemove={(entry) =>
          setHistory(removeFromHistory(HOST_HISTORY_KEY, entry, storage))
        }
        placeholder={DEFAULT_SERVER_ADDRESS}
        autoFocus
      />
      <p className="kp-hint">
        填写 kestrelpad-middleware 的地址与端口，例如
        http://192.168.1.20:8090。保存后所有同步请求都会发往此地址。
      </p>
    </section>
  );
}
