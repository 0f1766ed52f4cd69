// The settings dialog behind the gear button: the middleware address, then
// the classification lists. Only "保存" saves the address; closing with "×"
// or the backdrop drops an unsaved one.

import { useState } from "react";
import toast from "react-hot-toast";
import { getServerAddress, saveServerAddress } from "../../lib/server/apiBase";
import type { SettingsDialogSlotProps } from "../../shell/types";
import { DialogBox } from "./DialogBox";
import { ServerAddressSection } from "./ServerAddressSection";
import { ListEditor, ListSection } from "./ListSection";
import { PROJECT_SECTION_TEXTS } from "../../lib/classification";
import "./dialogBox.css";

/**
 * Props of `SettingsDialog`: the shell's settings slot (`lists`, `setList`,
 * `close`), plus Web Storage and the notices for tests.
 */
export interface SettingsDialogProps extends SettingsDialogSlotProps {
  storage?: Storage;
  notify?: { success(message: string): void; error(message: string): void };
}

const toastNotify = {
  success: (message: string) => void toast.success(message),
  error: (message: string) => void toast.error(message),
};

export function SettingsDialog(props: SettingsDialogProps) {
  const {
    lists,
    setList,
    close,
    storage = localStorage,
    notify = toastNotify,
  } = props;
  const [address, setAddress] = useState(() => getServerAddress(storage));

  const save = () => {
    const error = saveServerAddress(address, storage);
    if (error !== null) {
      notify.error(error);
      return;
    }
    notify.success("已保存中间件配置");
    close();
  };

  return (
    <DialogBox label="设置" onClose={close} className="kp-settings">
      {/* Enter in a field adds that field's entry; only 保存 saves. */}
      <form onSubmit={(event) => event.preventDefault()}>
        <h2>设置</h2>
        <ServerAddressSection
          value={address}
          onChange={setAddress}
          storage={storage}
          notifyError={notify.error}
        />
        {/* Each list change is stored at once, whatever closes the dialog. */}
        <ListSection
          texts={PROJECT_SECTION_TEXTS}
          items={lists.projects}
          onChange={(list) => setList("projects", list)}
          notify={notify}
        />
        <ListEditor
          title="阶段"
          items={lists.phases}
          onChange={(list) => setList("phases", list)}
          notify={notify}
        />
        <ListEditor
          title="标段"
          items={lists.bidSections}
          onChange={(list) => setList("bidSections", list)}
          notify={notify}
        />
        <ListEditor
          title="专业"
          items={lists.disciplines}
          onChange={(list) => setList("disciplines", list)}
          notify={notify}
        />
        <button type="button" className="kp-primary-button" onClick={save}>
          保存
        </button>
      </form>
    </DialogBox>
  );
}
