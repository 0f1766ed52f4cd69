// The gear button of the metadata bar that opens the settings dialog.

import { faGear } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import "./account.css";

export function SettingsButton({ onClick }: { onClick(): void }) {
  return (
    <button
      type="button"
      className="kp-account-button kp-settings-button"
      title="设置中间件服务地址"
      aria-label="设置"
      onClick={onClick}
    >
      <FaIcon icon={faGear} />
    </button>
  );
}
